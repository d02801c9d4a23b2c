#pragma once

namespace hv {
class UObject;
}

namespace hv::extension {

// The extension package's start-up: its class factories, then its natives, family by family.
void registerExtensionNatives();

// The window natives, family by family (WindowNativeSupport.h), with those that need no window.
void registerWindowNatives();
// The window timer natives 1490 and 1491.
void registerWindowTimerNatives();

// Native 1052's work: makes the root window of the configured class for the pawn and makes it current.
// Nothing for a pawn that is not a PlayerPawnExt.
void createRootWindow(UObject* pawn);

} // namespace hv::extension
