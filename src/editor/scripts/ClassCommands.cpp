// The class words: load a class source, set a class default, open a class's menu or defaults, export and
// delete a class.
#include "editor/level/Document.h"
#include "editor/scripts/ScriptEditor.h"
#include "editor/scripts/ScriptWorkspace.h"

#include "core/UClass.h"
#include "core/WholeFile.h"
#include "package/ClassLookup.h"

namespace hv::editor {

namespace {

// "close" stands for no class.
UClass* classArgument(const std::string& argument) {
    // Null comes back for "close" and for a name that is not found, so a caller that must tell
    // them apart looks at the argument again, as classDefaultsCommand does.
    return argument == "close" ? nullptr : findClass(argument);
}

// The text up to the first blank, and the rest after it.
std::pair<std::string, std::string> firstWord(const std::string& text) {
    // Only one blank is consumed: "Lamp  Size 5" with two blanks gives "Lamp" and " Size 5", which
    // is why setdefault strips the rest before splitting it again.
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {text, {}};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

std::string withoutLeadingSpaces(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

} // namespace

// False means either an unknown word or a command that failed; the caller cannot tell which from
// the result.
bool ScriptEditor::classCommand(const std::string& word, const std::string& argument) {
    if (word == "loadclass")
        return loadClassCommand(argument);
    if (word == "setdefault") {
        // "Lamp Size 64" splits into class "Lamp", property "Size" and value "64". The value is
        // all that remains, so blanks inside it are kept.
        auto [className, afterClass] = firstWord(argument);
        auto [property, value] = firstWord(withoutLeadingSpaces(afterClass));
        const bool set = workspace_.setDefault(findClass(className), property, withoutLeadingSpaces(value));
        showLastResult();
        return set;
    }
    if (word == "classmenu") {
        // The tab is requested before the lookup, so an unknown name still switches to it, clears
        // the menu class and opens no menu.
        host_.requestTab("classes");
        classMenuClass_ = findClass(argument);
        if (!classMenuClass_)
            return false;
        document_.setCurrentClass(classMenuClass_);
        openClassMenuRequest_ = true;
        return true;
    }
    if (word == "classdefaults")
        return classDefaultsCommand(argument);
    if (word == "exportclass") {
        // exportClass refuses null, so cls can be dereferenced for the status line once exported
        // is true.
        UClass* cls = classArgument(argument);
        const bool exported = workspace_.exportClass(cls);
        host_.setOpen(true);
        if (exported)
            document_.setStatus("exported " + cls->name.str() + ".qc");
        else
            showLastResult();
        return exported;
    }
    if (word == "deleteclass")
        return deleteClassCommand(argument);
    return false;
}

bool ScriptEditor::loadClassCommand(const std::string& argument) {
    host_.setOpen(true);
    UClass* cls = workspace_.loadClass(argument);
    showLastResult();
    if (cls) {
        reloadKeepingEdits(cls);
        document_.setCurrentClass(cls);
        openScript(cls, 0);
        return true;
    }
    // The file that failed is shown at its first error, in the tab of the class it names; a class the
    // failed load threw away gets no tab.
    for (const ScriptWorkspace::Message& result : workspace_.results()) {
        // Errors that name no live class are passed over; the first one that does decides which
        // tab is opened, and the loop ends there.
        UClass* named = result.isError ? liveSourceClass(result.sourceClass) : nullptr;
        if (!named)
            continue;
        // The tab gets the file's own bytes because the reported line is a line of that text. If
        // the file cannot be read whole, the tab is opened without them, at the same line.
        const WholeFile file = readWholeFile(argument);
        if (file.complete)
            openScriptWithText(named, result.line, file.bytes);
        else
            openScript(named, result.line);
        break;
    }
    return false;
}

bool ScriptEditor::classDefaultsCommand(const std::string& argument) {
    UClass* cls = classArgument(argument);
    // An unknown name empties the defaults view just as "close" does, but only "close" counts as
    // success.
    if (!cls) {
        host_.setClassDefaults(nullptr, false);
        return argument == "close";
    }
    if (!cls->defaultObject) {
        host_.setClassDefaults(cls, false);
        document_.setStatus(cls->name.str() + " has no default properties");
        return false;
    }
    host_.setClassDefaults(cls, true);
    return true;
}

// After the deletion cls is still compared and asked for its superclass, so this relies on a
// deleted class staying readable for the rest of the call.
bool ScriptEditor::deleteClassCommand(const std::string& argument) {
    UClass* cls = classArgument(argument);
    const bool deleted = workspace_.deleteClass(cls);
    host_.setOpen(true);
    showLastResult();
    if (!deleted)
        return false;
    // Walking from the end means an erase shifts only tabs that were already checked.
    for (size_t i = tabs_.size(); i-- > 0;) {
        if (tabs_[i].scriptClass == cls)
            tabs_.erase(tabs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // With three tabs and a request for index 2, losing one tab leaves two, so the request is out
    // of range and becomes -1, no request.
    if (requestedTab_ >= static_cast<int32_t>(tabs_.size()))
        requestedTab_ = -1;
    if (document_.currentClass() == cls)
        document_.setCurrentClass(cls->superClass());
    // The view loses its class but keeps its shown or hidden state.
    if (host_.classDefaultsClass() == cls)
        host_.setClassDefaults(nullptr, host_.classDefaultsShown());
    if (classMenuClass_ == cls)
        classMenuClass_ = nullptr;
    document_.buildClassList();
    return true;
}

} // namespace hv::editor
