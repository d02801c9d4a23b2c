// The comparisons of `&&` and `||` and the element stores read in place (VerifiedConditions.h): each operand
// that is a fused int or float comparison of leaves the conditional jump reads without a handler, and each
// element assignment of a leaf, what they name and enter as the dispatching way leaves them.

#include "vm/fast/VerifiedConditions.h"

#include "core/TokenCodes.h"
#include "core/UProperty.h"
#include "vm/fast/VerifiedLoops.h"
#include "vm/fast/VerifiedOps.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace hv::verified {

namespace {

// An int operator of two 4-byte locals or constants (an int local as float among them), read inline.
bool wordOperator(const VerifiedOp& op) {
    if (op.run != fusedBinary || !op.wordOperands || !op.next)
        return false;
    const OperatorPayload& operands = op.fused();
    return operands.operation < FloatAdd && !operands.intDivisor && !operands.looseEnd;
}

// The ops whose natives a comparison enters, gathered for the confirmation.
struct Natives {
    AndOrTests& tests;
    bool add(const VerifiedOp& op) {
        if (tests.nativeCount >= AndOrTests::maxNatives)
            return false;
        tests.natives[tests.nativeCount++] = &op;
        return true;
    }
};

// An operator leaf (or an element's index) of that op: its arithmetic, its operands and the local it names.
bool operatorLeaf(const VerifiedOp& op, ConditionLeaf& leaf, Natives& natives, UFunction*& current) {
    if (!wordOperator(op) || !natives.add(op))
        return false;
    const OperatorPayload& operands = op.fused();
    leaf.operation = operands.operation;
    leaf.xSource = operands.aSource;
    leaf.ySource = operands.bSource;
    leaf.x = operands.aWord;
    leaf.y = operands.bWord;
    leaf.names = operands.lvalueOffset;
    leaf.namesProperty = operands.lvalueProperty;
    current = op.function;
    return true;
}

// An element of a local or instance array by an int local or an int operator, of 4 bytes or a byte.
bool elementLeaf(const VerifiedOp& element, ConditionLeaf& leaf, Natives& natives, UFunction*& current) {
    if (element.run != arrayElement || !element.next || (element.copySize != 4 && element.copySize != 1) ||
        !element.holds(OpPayload::Element))
        return false;
    const VerifiedOp& index = *element.a;
    const VerifiedOp& array = *element.b;
    const bool local = array.run == localVariable;
    if ((!local && (array.run != instanceVariable || !array.holds(OpPayload::Member))) || !array.property ||
        array.property->arrayDim < 1 || array.offset < 0 || array.offset > INT32_MAX)
        return false;
    if (index.run == localVariable && index.copySize == 4 && index.offset >= 0 && index.offset <= INT32_MAX) {
        leaf.word = static_cast<int32_t>(index.offset);
    } else if (!operatorLeaf(index, leaf, natives, current)) {
        return false;
    }
    leaf.kind = local ? ConditionLeaf::LocalElement : ConditionLeaf::InstanceElement;
    leaf.names = -1;
    leaf.namesProperty = nullptr;
    leaf.count = array.property->arrayDim;
    leaf.arrayOffset = array.offset;
    leaf.extent = element.element().extent;
    leaf.array = array.property;
    leaf.arrayOp = local ? nullptr : &array;
    leaf.byteElement = element.copySize == 1;
    return true;
}

// One operand of a comparison, read from `source` as the fused operator reads it.
bool conditionLeaf(const VerifiedOp& operand, uint8_t source, bool floats, ConditionLeaf& leaf,
                   Natives& natives, UFunction*& current) {
    switch (source) {
    case ConstantWord:
        leaf.kind = ConditionLeaf::Constant;
        std::memcpy(&leaf.word, operand.constant, sizeof leaf.word);
        return true;
    case LocalWord:
    case LocalIntFloat: {
        if (source == LocalIntFloat && !floats)
            return false;
        const VerifiedOp& local = source == LocalWord ? operand : *operand.a;
        if (local.offset < 0 || local.offset > INT32_MAX)
            return false;
        leaf.kind = source == LocalWord ? ConditionLeaf::Local : ConditionLeaf::LocalIntFloat;
        leaf.word = leaf.names = static_cast<int32_t>(local.offset);
        leaf.namesProperty = local.property;
        return true;
    }
    default:
        break;
    }
    if (operand.run == fusedBinary) {
        leaf.kind = ConditionLeaf::Operator;
        return operatorLeaf(operand, leaf, natives, current);
    }
    // A byte element converted to int reads as the element's zero-extended byte.
    if (operand.run == conversion && operand.token == token::ByteToInt && !operand.copySize &&
        operand.direct[0] && operand.direct[0]->next == operand.next) {
        const VerifiedOp& element = *operand.direct[0];
        return !floats && element.copySize == 1 && elementLeaf(element, leaf, natives, current);
    }
    return operand.copySize == 4 && elementLeaf(operand, leaf, natives, current);
}

// A fused comparison of two such leaves.
bool conditionTest(const VerifiedOp& op, ConditionTest& test, Natives& natives) {
    if (op.run != fusedBinary || !op.next || !op.a || !op.b || op.direct[0] != op.a || op.direct[1] != op.b)
        return false;
    const OperatorPayload& operands = op.fused();
    test.truth = vm::truthOf(operands.operation);
    test.floats = operands.operation >= FloatAdd;
    if (!test.truth || operands.looseEnd || !natives.add(op))
        return false;
    // Each operator enters its native before its operands run: the last one entered stays the current one.
    test.current = op.function;
    if (!conditionLeaf(*op.a, operands.aSource, test.floats, test.leaves[0], natives, test.current) ||
        !conditionLeaf(*op.b, operands.bSource, test.floats, test.leaves[1], natives, test.current))
        return false;
    const auto names = [](const ConditionLeaf& leaf) {
        return leaf.kind >= ConditionLeaf::LocalElement || leaf.names >= 0;
    };
    test.namer = names(test.leaves[1]) ? 1 : names(test.leaves[0]) ? 0 : -1;
    test.next = op.next;
    return true;
}

bool readsInPlace(const VerifiedOp& op) {
    return op.run == shortCircuit && op.a && op.b && op.holds(OpPayload::Operator);
}

// An element assignment whose storage the assignment names in place: an element of the property the
// assignment was verified for, its value right after it.
bool storesInPlace(const VerifiedOp& op) {
    return op.run == storageAssignment && op.holds(OpPayload::None) && op.a && op.b &&
           op.a->run == arrayElement && op.a->b && op.a->b->property == op.property && op.a->next == op.bAt &&
           op.b->next;
}

// The value of an element store: a constant (or a constant's converted value), a local or an element of the
// target's size.
bool storedValue(const VerifiedOp& value, uint8_t size, ConditionLeaf& leaf, Natives& natives,
                 UFunction*& current) {
    if (value.copySize != size)
        return false;
    if (value.run == constant || value.run == conversion) {
        leaf.kind = ConditionLeaf::Constant;
        std::memcpy(&leaf.word, value.constant, size);
        return true;
    }
    if (value.run == localVariable) {
        if (value.offset < 0 || value.offset > INT32_MAX)
            return false;
        leaf.kind = ConditionLeaf::Local;
        leaf.word = leaf.names = static_cast<int32_t>(value.offset);
        leaf.namesProperty = value.property;
        return true;
    }
    return elementLeaf(value, leaf, natives, current);
}

// An element store of that assignment, where its target and value are leaves it reads in place.
bool elementStore(const VerifiedOp& op, ElementStore& store) {
    AndOrTests natives{};
    Natives gathered{natives};
    const VerifiedOp& target = *op.a;
    if (target.copySize != 4 && target.copySize != 1)
        return false;
    store.size = target.copySize;
    if (!elementLeaf(target, store.target, gathered, store.current) ||
        !storedValue(*op.b, store.size, store.value, gathered, store.current) ||
        natives.nativeCount > std::size(store.natives))
        return false;
    std::copy_n(natives.natives, natives.nativeCount, store.natives);
    store.nativeCount = natives.nativeCount;
    store.next = op.b->next;
    return true;
}

// One entry for each op `wanted` picks and `make` fills, in a table reserved whole first so that the ops may
// point into it; `hold` points the op at its entry.
template <typename Entry, typename Wanted, typename Make, typename Hold>
void layOutTable(VerifiedCode& verified, std::vector<Entry>& table, Wanted wanted, Make make, Hold hold) {
    table.clear();
    size_t total = 0;
    for (const VerifiedOp& op : verified.ops)
        total += wanted(op) ? 1 : 0;
    table.reserve(total);
    for (VerifiedOp& op : verified.ops) {
        Entry entry;
        if (!wanted(op) || !make(op, entry))
            continue;
        table.push_back(entry);
        hold(op, &table.back());
    }
}

// The `&&` or `||` of a conditional jump whose operands read in place; false where neither does.
bool conditionTests(const VerifiedOp& op, AndOrTests& tests) {
    Natives natives{tests};
    for (int i = 0; i < 2; ++i) {
        const uint8_t kept = tests.nativeCount;
        tests.fast[i] = conditionTest(i == 0 ? *op.a : *op.b, tests.tests[i], natives);
        if (!tests.fast[i]) {
            tests.tests[i] = ConditionTest{};
            tests.nativeCount = kept;
        }
    }
    if (!tests.fast[0] && !tests.fast[1])
        return false;
    tests.aEnd = op.a->next;
    tests.bEnd = op.b->next;
    return true;
}

} // namespace

void layOutElementStores(VerifiedCode& verified) {
    layOutTable(verified, verified.elementStores, storesInPlace, elementStore,
                [](VerifiedOp& op, ElementStore* store) { op.holdStore().store = store; });
}

void layOutConditionTests(VerifiedCode& verified) {
    layOutTable(verified, verified.andOrTests, readsInPlace, conditionTests,
                [](VerifiedOp& op, AndOrTests* tests) { op.holdAndOr().tests = tests; });
}

} // namespace hv::verified
