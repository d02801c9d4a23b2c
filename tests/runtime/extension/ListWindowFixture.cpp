/*
 * Builds the list window that the list tests share and reads its state back in a form that is easy
 * to compare. Script subclasses generated here note each selection and activation call in the
 * button fixture's event log and return false. The constructor registers the natives, builds the
 * class and then places a list under the shown root. Event logs are emptied after a list is made,
 * so a test sees what it caused itself.
 */
#include "runtime/extension/ListWindowFixture.h"

#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

namespace hv::test {

namespace {

using K = PropertyKind;

UClass* notingList(const char* name, const char* super, const Bytecode& extra) {
    ClassBuilder cls(name, scriptClass(super));
    Bytecode selection;
    // The note comes first, so the event is logged before whatever extra sets off. Extra must
    // stand before the return or it would not run.
    selection.native(WindowFixture::noteEventNative).end().append(extra).op(token::Return).op(token::False);
    cls.function("ListSelectionChanged")
        .param(K::Object, "list")
        .param(K::Int, "numSelected")
        .param(K::Int, "focusRowId")
        .returns(K::Bool)
        .code(selection.bytes())
        .build();
    Bytecode activation;
    activation.native(WindowFixture::noteEventNative).end().op(token::Return).op(token::False);
    cls.function("ListRowActivated")
        .param(K::Object, "list")
        .param(K::Int, "rowId")
        .returns(K::Bool)
        .code(activation.bytes())
        .build();
    return cls.build();
}

} // namespace

ListWindowTest::ListWindowTest() {
    extension::registerListWindowNatives();
    listClass = notingList("NotingList", "Extension.ListWindow", Bytecode());
    list = makeList(listClass, buttons.root, 100, 120);
    // The key table belongs to the shared GUI state, not to this fixture, so it is cleared here
    // and in the destructor to keep a held key from reaching another test.
    extension::guiState().keyDown.fill(0);
}

ListWindowTest::~ListWindowTest() {
    extension::guiState().keyDown.fill(0);
}

extension::UListWindow* ListWindowTest::makeList(UClass* cls, extension::UWindow* parent, float width,
                                                 float height) {
    namespace w = offsets::Window;
    // The class must derive from Extension.ListWindow, because the result of the cast is used
    // without a check.
    auto* made = dynamic_cast<extension::UListWindow*>(extension::UWindow::newChild(parent, cls, false));
    made->name = Name("List");
    setScriptValueAt(*made, w::Width, width);
    setScriptValueAt(*made, w::Height, height);
    setScriptValueAt(*made, offsets::ListWindow::moveSound, buttons.clickSound);
    setScriptValueAt(*made, offsets::ListWindow::ActivateSound, buttons.pressSound);
    takeEvents();
    return made;
}

UClass* ListWindowTest::reselectingClass(int32_t rowId) {
    return notingList("ReselectingList", "Extension.ListWindow", nativeCall(1751, {intArg(rowId)}));
}

std::vector<std::string> ListWindowTest::texts() const {
    std::vector<std::string> out;
    for (const extension::ListRow& row : list->rowList) {
        std::string text;
        // The bar goes before every field but the first, so empty fields stay visible: x, an empty
        // field and y give "x||y".
        for (size_t i = 0; i < row.fields.size(); ++i)
            text += (i ? "|" : "") + row.fields[i];
        out.push_back(text);
    }
    return out;
}

// Returns line numbers in display order, not row ids.
std::vector<int32_t> ListWindowTest::selectedLines() const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < list->rowList.size(); ++i)
        if (list->rowList[i].selected)
            out.push_back(static_cast<int32_t>(i));
    return out;
}

} // namespace hv::test
