// Laying out word trees and rotator trees flat: each operator becomes one step that reads its leaves in place
// and the results of the steps before it by slot, its own result going to the slot of its index. Leaves are
// pure reads, so a step may read its leaf after the steps of its other operand have run; the frame's lvalue
// is named only by the leaf the dispatching way reads last, and the native left running is that of the
// operator it enters last.

#include "vm/fast/VerifiedWordTrees.h"

#include "core/TokenCodes.h"
#include "core/Vector.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedRotators.h"

#include <cstring>

namespace hv::verified {

namespace {

constexpr uint8_t noLeaf = 0xFF;

// The operators a tree of that kind nests: fused word operators, or fused rotator operators.
bool isNode(const VerifiedOp& operand, bool rotators) {
    return rotators ? operand.run == fusedRotator : operand.run == fusedBinary;
}

// True when a leaf of that kind names a variable as the frame's lvalue as it is read.
bool leafNames(uint8_t kind) {
    return kind != WordStep::Constant;
}

// The kind of a leaf of `size` bytes that a flat tree reads in place, with its word and op; noLeaf for
// any other operand.
uint8_t leafKindOf(const VerifiedOp& operand, uint8_t size, int32_t& word, const VerifiedOp*& leaf) {
    leaf = &operand;
    if (operand.copySize != size && !(operand.run == conversion && operand.token == token::IntToFloat))
        return noLeaf;
    if (operand.run == localVariable) {
        if (operand.offset < 0 || operand.offset > INT32_MAX)
            return noLeaf;
        word = static_cast<int32_t>(operand.offset);
        return WordStep::Local;
    }
    // A number constant, or one kept converted.
    if ((operand.run == constant || (operand.run == conversion && size == 4)) && operand.copySize == size) {
        std::memcpy(&word, operand.constant, sizeof word);
        return WordStep::Constant;
    }
    if (operand.run == conversion) {
        const VerifiedOp* from = operand.a;
        if (size != 4 || !from || from->run != localVariable || from->copySize != 4 || from->offset < 0 ||
            from->offset > INT32_MAX)
            return noLeaf;
        leaf = from;
        word = static_cast<int32_t>(from->offset);
        return WordStep::LocalIntFloat;
    }
    if (operand.run == instanceVariable)
        return WordStep::Instance;
    if (operand.run == structMember) {
        if (operand.a->run == localVariable)
            return WordStep::LocalMember;
        return operand.a->run == instanceVariable ? uint8_t{WordStep::InstanceMember} : noLeaf;
    }
    if (operand.run != arrayElement || operand.a->run != localVariable || operand.a->copySize != 4)
        return noLeaf;
    if (operand.b->run == localVariable)
        return WordStep::LocalElement;
    return operand.b->run == instanceVariable ? uint8_t{WordStep::InstanceElement} : noLeaf;
}

// The kind of a word tree's leaf, as the operator's source says it is read.
uint8_t wordLeafKind(const VerifiedOp& operand, uint8_t source, int32_t& word, const VerifiedOp*& leaf) {
    if (source == LocalWord || source == ConstantWord || source == LocalIntFloat)
        return leafKindOf(operand, 4, word, leaf);
    if (byteElementLeaf(operand)) {
        leaf = operand.direct[0];
        return leaf->b->run == localVariable ? WordStep::LocalByteElement : WordStep::InstanceByteElement;
    }
    leaf = &operand;
    if (operand.run == instanceVariable)
        return WordStep::Instance;
    if (operand.run == structMember)
        return operand.a->run == localVariable ? WordStep::LocalMember : WordStep::InstanceMember;
    return operand.b->run == localVariable ? WordStep::LocalElement : WordStep::InstanceElement;
}

struct Layout {
    std::vector<WordStep>& steps;
    bool rotators;
    VerifiedOp& root;
    size_t base = 0;
    const VerifiedOp* namingNode = nullptr;
    uint8_t namingSide = 0;

    uint8_t leafKind(const VerifiedOp& op, uint8_t side, int32_t& word, const VerifiedOp*& leaf) const {
        const VerifiedOp& operand = side ? *op.b : *op.a;
        if (rotators)
            return leafKindOf(operand, static_cast<uint8_t>((side ? op.bType : op.aType).size()), word, leaf);
        return wordLeafKind(operand, side ? op.fused().bSource : op.fused().aSource, word, leaf);
    }

    // Finds the leaf the dispatching way reads last of those that name a variable.
    void findNamingLeaf(const VerifiedOp& op) {
        for (uint8_t side = 0; side < 2; ++side) {
            const VerifiedOp& operand = side ? *op.b : *op.a;
            int32_t word = 0;
            const VerifiedOp* leaf = nullptr;
            if (isNode(operand, rotators)) {
                findNamingLeaf(operand);
            } else if (leafNames(leafKind(op, side, word, leaf))) {
                namingNode = &op;
                namingSide = side;
            }
        }
    }

    // Appends the steps of the operator's tree; the index of its own step.
    int32_t emit(const VerifiedOp& op) {
        WordStep step;
        uint8_t* kinds[2] = {&step.aKind, &step.bKind};
        int32_t* words[2] = {&step.aWord, &step.bWord};
        const VerifiedOp** leaves[2] = {&step.aOp, &step.bOp};
        intptr_t* ats[2] = {&step.aAt, &step.bAt};
        for (uint8_t side = 0; side < 2; ++side) {
            const VerifiedOp& operand = side ? *op.b : *op.a;
            if (isNode(operand, rotators)) {
                *kinds[side] = WordStep::Slot;
                *words[side] = emit(operand);
                *ats[side] =
                    *words[side] * static_cast<intptr_t>(rotators ? sizeof(Rotator) : sizeof(uint32_t));
                continue;
            }
            const uint8_t kind = leafKind(op, side, *words[side], *leaves[side]);
            *kinds[side] = kind;
            if (kind == WordStep::Local)
                *ats[side] = *words[side];
            else if (kind == WordStep::Constant)
                *ats[side] = reinterpret_cast<intptr_t>((*leaves[side])->constant);
            else if (kind == WordStep::LocalMember)
                *ats[side] = (*leaves[side])->a->offset + (*leaves[side])->offset;
            if (namingNode != &op || namingSide != side)
                continue;
            if (kind == WordStep::Local || kind == WordStep::LocalIntFloat) {
                root.tree().treeNamesOffset = *words[side];
                root.tree().treeNamesProperty = (*leaves[side])->property;
            } else {
                step.names = static_cast<uint8_t>(1u << side);
            }
        }
        step.operation = op.fused().operation;
        step.intDivisor = op.fused().intDivisor;
        if (!rotators)
            step.run = wordStepRun(op.fused().operation, step.aKind, step.bKind, step.aOp, step.bOp);
        steps.push_back(step);
        return static_cast<int32_t>(steps.size() - 1 - base);
    }
};

const VerifiedOp& lastEntered(const VerifiedOp& op, bool rotators);

// The operator the dispatching way enters last as it reads the operand: the operand's own tree, or its
// index's; null for a leaf that enters none.
const VerifiedOp* lastEnteredIn(const VerifiedOp& operand, bool rotators) {
    if (isNode(operand, rotators))
        return &lastEntered(operand, rotators);
    if (!rotators && treeIndexedLeaf(operand))
        return &lastEntered(*operand.a, false);
    return nullptr;
}

// The operator the dispatching way enters last: operators enter their native before their operands run.
const VerifiedOp& lastEntered(const VerifiedOp& op, bool rotators) {
    for (const VerifiedOp* operand : {op.b, op.a}) {
        if (const VerifiedOp* last = lastEnteredIn(*operand, rotators))
            return *last;
    }
    return op;
}

bool laidOut(const VerifiedOp& op) {
    return (op.run == fusedBinary && op.wordTree) || (op.run == fusedRotator && op.holds(OpPayload::Tree));
}

// The count of operators of a tree headed by `op`, its operands nodes of their own counts or leaves; 0 past
// the bound.
uint8_t stepsWith(const VerifiedOp& op, bool rotators) {
    unsigned count = 1;
    for (const VerifiedOp* operand : {op.a, op.b}) {
        if (isNode(*operand, rotators))
            count += operand->tree().wordStepCount;
    }
    return count > maxWordSteps ? 0 : static_cast<uint8_t>(count);
}

} // namespace

bool byteElementLeaf(const VerifiedOp& operand) {
    if (operand.run != conversion || operand.token != token::ByteToInt || operand.copySize || !operand.direct[0] ||
        operand.direct[0]->next != operand.next)
        return false;
    const VerifiedOp& element = *operand.direct[0];
    return element.run == arrayElement && element.copySize == 1 && element.a->run == localVariable &&
           element.a->copySize == 4 && (element.b->run == localVariable || element.b->run == instanceVariable);
}

bool treeIndexedLeaf(const VerifiedOp& operand) {
    if (operand.run != arrayElement || operand.copySize != 4 ||
        (operand.b->run != localVariable && operand.b->run != instanceVariable))
        return false;
    const VerifiedOp& index = *operand.a;
    if (index.run != fusedBinary || !index.wordTree)
        return false;
    return indexArithmetic(index.fused().operation);
}

uint8_t wordStepsOf(const VerifiedOp& op) {
    return stepsWith(op, false);
}

void markRotatorTree(VerifiedOp& op) {
    const bool inPlace = op.fused().operation >= RotatorScaleAssign;
    // The operand changed in place is a variable the dispatching way changes where it lies.
    if (inPlace && (!op.fused().aNamesVariable || !op.fused().lvalueHolds ||
                    (op.a->run != localVariable && op.a->run != instanceVariable)))
        return;
    for (uint8_t side = 0; side < 2; ++side) {
        const VerifiedOp& operand = side ? *op.b : *op.a;
        if (operand.run == fusedRotator) {
            // A nested operator gives a rotator value: no comparison, nothing changed in place.
            if (!operand.holds(OpPayload::Tree) || operand.fused().operation < RotatorScale ||
                operand.fused().operation > RotatorSubtract)
                return;
            continue;
        }
        int32_t word = 0;
        const VerifiedOp* leaf = nullptr;
        if (leafKindOf(operand, static_cast<uint8_t>((side ? op.bType : op.aType).size()), word, leaf) ==
            noLeaf)
            return;
    }
    const uint8_t count = stepsWith(op, true);
    if (count != 0)
        op.holdTree().wordStepCount = count;
}

void layOutWordTrees(VerifiedCode& verified) {
    std::vector<WordStep>& steps = verified.wordSteps;
    steps.clear();
    size_t total = 0;
    for (const VerifiedOp& op : verified.ops) {
        // A word tree's steps end in one more.
        if (laidOut(op))
            total += op.tree().wordStepCount + (op.run == fusedBinary ? 1 : 0);
    }
    // Reserved whole, so that the ops may point into it.
    steps.reserve(total);
    for (VerifiedOp& op : verified.ops) {
        if (!laidOut(op))
            continue;
        const bool rotators = op.run == fusedRotator;
        TreePayload& tree = op.tree();
        tree.treeNamesOffset = -1;
        tree.treeNamesProperty = nullptr;
        Layout layout{steps, rotators, op, steps.size()};
        layout.findNamingLeaf(op);
        layout.emit(op);
        if (!rotators) {
            WordStep end;
            end.run = wordStepsEnd();
            steps.push_back(end);
        }
        tree.wordSteps = steps.data() + layout.base;
        tree.wordLastNative = lastEntered(op, rotators).function;
    }
}

} // namespace hv::verified
