/*
 * Gives names to the one-byte values that start bytecode instructions, so that code which writes
 * or reads bytecode agrees on them. Values from 0x60 up carry a native function index instead of a
 * fixed operation. The constants are inline, so several source files can include them without
 * duplicate definitions.
 */
#pragma once

#include <cstdint>

// The bytecode's token values.
namespace hv::token {

// UFunction::buildParameters writes this token before the four bytes of each parameter's object
// index.
inline constexpr uint8_t LocalVariable = 0x00;
inline constexpr uint8_t InstanceVariable = 0x01;
inline constexpr uint8_t DefaultVariable = 0x02;
inline constexpr uint8_t Return = 0x04;
// The value before this one, 0x03, has no name here, and neither have 0x35 and 0x37.
inline constexpr uint8_t Switch = 0x05;
inline constexpr uint8_t Jump = 0x06;
inline constexpr uint8_t JumpIfNot = 0x07;
inline constexpr uint8_t Stop = 0x08;
inline constexpr uint8_t Assert = 0x09;
inline constexpr uint8_t Case = 0x0A;
inline constexpr uint8_t Nothing = 0x0B;
inline constexpr uint8_t LabelTable = 0x0C;
inline constexpr uint8_t GotoLabel = 0x0D;
inline constexpr uint8_t EvaluateString = 0x0E;
inline constexpr uint8_t Let = 0x0F;
inline constexpr uint8_t DynamicArrayElement = 0x10;
inline constexpr uint8_t New = 0x11;
inline constexpr uint8_t ClassContext = 0x12;
inline constexpr uint8_t ClassCast = 0x13;
inline constexpr uint8_t LetBool = 0x14;
inline constexpr uint8_t NoOperation = 0x15;
// Closes the parameterCode of every function, even one without parameters, where it is the only
// byte.
inline constexpr uint8_t EndOfParameters = 0x16;
inline constexpr uint8_t Self = 0x17;
inline constexpr uint8_t Skip = 0x18;
inline constexpr uint8_t Context = 0x19;
inline constexpr uint8_t ArrayElement = 0x1A;
inline constexpr uint8_t VirtualFunction = 0x1B;
inline constexpr uint8_t FinalFunction = 0x1C;
inline constexpr uint8_t IntConstant = 0x1D;
inline constexpr uint8_t FloatConstant = 0x1E;
inline constexpr uint8_t StringConstant = 0x1F;
inline constexpr uint8_t ObjectConstant = 0x20;
inline constexpr uint8_t NameConstant = 0x21;
inline constexpr uint8_t RotatorConstant = 0x22;
inline constexpr uint8_t VectorConstant = 0x23;
inline constexpr uint8_t ByteConstant = 0x24;
inline constexpr uint8_t IntZero = 0x25;
inline constexpr uint8_t IntOne = 0x26;
inline constexpr uint8_t True = 0x27;
inline constexpr uint8_t False = 0x28;
inline constexpr uint8_t NativeParameter = 0x29;
inline constexpr uint8_t NoObject = 0x2A;
inline constexpr uint8_t OneBytePrefix = 0x2B;
inline constexpr uint8_t IntConstantByte = 0x2C;
inline constexpr uint8_t BoolVariable = 0x2D;
inline constexpr uint8_t DynamicCast = 0x2E;
inline constexpr uint8_t Iterator = 0x2F;
inline constexpr uint8_t IteratorPop = 0x30;
inline constexpr uint8_t IteratorNext = 0x31;
inline constexpr uint8_t StructEqual = 0x32;
inline constexpr uint8_t StructNotEqual = 0x33;
inline constexpr uint8_t WideStringConstant = 0x34;
inline constexpr uint8_t StructMember = 0x36;
inline constexpr uint8_t GlobalFunction = 0x38;
// This and the next constant are the bounds of a range, not operations apart from it: the
// conversions named below, 0x3A to 0x44, lie inside it.
inline constexpr uint8_t FirstConversion = 0x39;
inline constexpr uint8_t LastConversion = 0x5A;
inline constexpr uint8_t ByteToInt = 0x3A;
inline constexpr uint8_t ByteToFloat = 0x3C;
inline constexpr uint8_t IntToByte = 0x3D;
inline constexpr uint8_t IntToFloat = 0x3F;
inline constexpr uint8_t FloatToInt = 0x44;
// For example, 0x61 followed by 0x05 gives 1 * 256 + 5 = 261. The sixteen prefixes reach indices 0
// to 4095.
inline constexpr uint8_t ExtendedNative = 0x60; // 0x60 to 0x6F: native index (token - 0x60) * 256 + next byte
// The token is the whole index, with no byte after it: 0x70 is native 112 and 0xFF is native 255.
inline constexpr uint8_t FirstNative = 0x70;    // 0x70 to 0xFF: native index = token

// Sixteen bits wide, unlike the tokens.
inline constexpr uint16_t DefaultCase = 0xFFFF; // the case link of the default case

} // namespace hv::token
