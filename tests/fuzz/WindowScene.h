#pragma once

// The scene the window natives' entry point runs its calls on: the Engine and Extension classes, a small
// window tree (a root of a player pawn, a modal window, a shown and a hidden child), a flag base, an
// extension string and an object of a class of its own whose variables take the outs. Built once and kept
// (KeptRuntime.h): as an input ends the objects and names it made are taken back (ObjectMark.h), and before
// the next one every value a call can change is put back: the property blocks and object fields of the
// objects the scene made, the native parts of its windows and flag base, the window system's process-wide
// state and the VM record.

#include "KeptRuntime.h"
#include "ObjectMark.h"
#include "SyntheticClass.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/ExtensionFactories.h"
#include "extension/ExtensionNatives.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/flags/FlagNatives.h"
#include "extension/flags/UFlagBase.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/TestReset.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/RandomSource.h"
#include "world/EngineClasses.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace hv::fuzz::window {

using extension::GuiState;
using extension::UFlagBase;
using extension::URootWindow;
using extension::UWindow;

// The texts of the string and name arguments; their names are made with the scene.
inline const std::array<const char*, 4> texts = {"", "E|&xit", "\xC3\xA9|&\xC3\xA9", "Alpha"};

// The listed members of an object, copied out and put back.
template <class T, auto... Members> class Fields {
public:
    explicit Fields(const T& object) : values_((object.*Members)...) {}
    void putBack(T& object) const {
        std::apply([&](const auto&... values) { ((object.*Members = values), ...); }, values_);
    }

private:
    std::tuple<std::remove_cvref_t<decltype(std::declval<T&>().*Members)>...> values_;
};

// Every member of the native parts. A member added to one of these classes changes its size, and the
// assertion below it asks for the member to be listed here.
using WindowFields = Fields<UWindow, &UWindow::needsReady, &UWindow::hardcodedWidthSet,
                            &UWindow::hardcodedHeightSet, &UWindow::baselineOffset, &UWindow::underlineHeight,
                            &UWindow::layoutX, &UWindow::layoutY, &UWindow::timers, &UWindow::nextTimerId>;
static_assert(sizeof(UWindow) == 160, "list the window's new member in WindowFields");
using RootFields = Fields<URootWindow, &URootWindow::lastClickTime, &URootWindow::lastClickButton,
                          &URootWindow::lastClickWindow, &URootWindow::multiClickCount>;
static_assert(sizeof(URootWindow) == 192, "list the root window's new member in RootFields");
using FlagBaseFields = Fields<UFlagBase, &UFlagBase::iterators, &UFlagBase::nextIteratorId>;
static_assert(sizeof(UFlagBase) == 144, "list the flag base's new member in FlagBaseFields");
// The hooks stay: the scene sets none and no native does.
using GuiFields = Fields<GuiState, &GuiState::screenWidth, &GuiState::screenHeight, &GuiState::root,
                         &GuiState::rootGC, &GuiState::windowGC, &GuiState::drawCanvas, &GuiState::hostCanvas,
                         &GuiState::keyDown, &GuiState::visibleModalCount, &GuiState::clock,
                         &GuiState::textFont, &GuiState::underlineTexture>;
static_assert(sizeof(GuiState) == 480, "list the window system's new member in GuiFields");

// What a call can change in one object of the scene: its values, its object fields and its native part.
class KeptObject {
public:
    explicit KeptObject(UObject* object)
        : object_(object), class_(object->objectClass), outer_(object->outer), flags_(object->objectFlags),
          pendingKill_(object->pendingKill), inSingular_(object->inSingular) {
        if (class_ && object->propertyBlock && class_->size > 0 && object->propertyBlockSize >= class_->size) {
            values_ = std::make_unique<uint8_t[]>(static_cast<size_t>(class_->size));
            class_->initStruct(values_.get());
            class_->copyStruct(values_.get(), object->propertyBlock);
            findPlainBytes();
        }
        if (const auto* window = dynamic_cast<const UWindow*>(object))
            window_.emplace(*window);
        if (const auto* root = dynamic_cast<const URootWindow*>(object))
            root_.emplace(*root);
        if (const auto* flags = dynamic_cast<const UFlagBase*>(object))
            flagBase_.emplace(*flags);
    }
    ~KeptObject() {
        if (values_)
            class_->destroyStruct(values_.get());
    }
    KeptObject(KeptObject&&) = default;

    void putBack() const {
        object_->outer = outer_;
        object_->objectFlags = flags_;
        object_->pendingKill = pendingKill_;
        object_->inSingular = inSingular_;
        if (values_) {
            for (const auto& [offset, length] : plainBytes_)
                std::memcpy(object_->propertyBlock + offset, values_.get() + offset, length);
            for (const UProperty* property : class_->destructibleProperties)
                property->copyValues(object_->propertyBlock + property->offset, values_.get() + property->offset);
        }
        if (window_)
            window_->putBack(static_cast<UWindow&>(*object_));
        if (root_)
            root_->putBack(static_cast<URootWindow&>(*object_));
        if (flagBase_)
            flagBase_->putBack(static_cast<UFlagBase&>(*object_));
    }

private:
    // The blocks of the actors are mostly plain bytes between a few strings: copied as runs of bytes and the
    // values that own memory one by one, rather than property by property as copyStruct does, they go back
    // fast enough that the entry point's rate rose from 1,190 to 1,440 inputs a second.
    void findPlainBytes() {
        std::vector<std::pair<int64_t, int64_t>> owning;
        for (const UProperty* property : class_->destructibleProperties)
            owning.emplace_back(property->offset, property->totalSize().first);
        std::sort(owning.begin(), owning.end());
        int64_t at = 0;
        for (const auto& [offset, length] : owning) {
            if (offset > at)
                plainBytes_.emplace_back(at, offset - at);
            at = std::max(at, offset + length);
        }
        if (class_->size > at)
            plainBytes_.emplace_back(at, class_->size - at);
    }

    UObject* object_;
    const UClass* class_;
    UObject* outer_;
    uint32_t flags_;
    uint8_t pendingKill_;
    uint8_t inSingular_;
    std::unique_ptr<uint8_t[]> values_;
    std::vector<std::pair<int64_t, int64_t>> plainBytes_; // offset and length
    std::optional<WindowFields> window_;
    std::optional<RootFields> root_;
    std::optional<FlagBaseFields> flagBase_;
};

struct Scene {
    UObject* thing = nullptr;
    UFunction* run = nullptr;
    std::vector<UObject*> pool;
    std::vector<UProperty*> variables;

    Scene() {
        // What an earlier scene left in the window system names objects the reset freed.
        GuiFields(GuiState{}).putBack(extension::guiState());
        registerEngineResources();
        test::buildScriptClasses({"Engine", "Extension"});
        UClass* flag = test::scriptClass("Extension.Flag");
        UObject* package = test::package("Extension");
        test::ClassBuilder("FlagBool", flag, package).boolProperty("bValue").build();
        test::ClassBuilder("FlagInt", flag, package).intProperty("intValue").build();
        test::ClassBuilder("FlagName", flag, package).nameProperty("nameValue").build();
        test::ClassBuilder("FlagVector", flag, package).structProperty("vectorValue", test::scriptStruct("Vector")).build();
        extension::registerFactories();
        ClassOffsetResolver resolver;
        bindEngineOffsets(resolver);
        bindExtensionOffsets(resolver);
        extension::registerWindowNatives();
        extension::registerFlagBaseNatives();
        vm::setCriticalHandler(nullptr);
        vm::setWarningSink(countWarning);
        for (const char* text : texts)
            static_cast<void>(Name(text));

        // Calls reach the objects made from here on (the pool, the window tree and the objects' classes), never
        // the class set's: only these are put back.
        const size_t reached = allObjects().size();
        test::ClassBuilder thingClass("FuzzThing", test::scriptClass("Engine.Actor"), test::package("Fuzz"));
        thingClass.floatProperty("Ratio").nameProperty("Tag").stringProperty("Label").byteProperty("Small").intProperty("Count");
        run = thingClass.function("Run").build();
        UClass* cls = thingClass.build();
        thing = newObject(cls, test::package("Fuzz"), Name("Thing0"), 0);
        for (const char* name : {"Ratio", "Tag", "Label", "Small", "Count"})
            variables.push_back(cls->findProperty(Name(name)));

        UObject* transient = findOrCreatePackage(Name("Transient"));
        auto* root = dynamic_cast<URootWindow*>(
            newObject(test::scriptClass("Extension.RootWindow"), transient, Name("Root"), 0x4000));
        setScriptValueAt(*root, offsets::Window::bIsVisible, uint32_t{1});
        setScriptValueAt(*root, offsets::Window::bIsSensitive, uint32_t{1});
        extension::guiState().root = root;
        UObject* pawn = test::makeScriptObject("Extension.PlayerPawnExt", "Player");
        engineClasses().playerPawnExt = test::scriptClass("Extension.PlayerPawnExt");
        setScriptValueAt(*root, offsets::RootWindow::parentPawn, pawn);
        UWindow* modal = UWindow::newChild(root, test::scriptClass("Extension.ModalWindow"), true);
        UWindow* shown = UWindow::newChild(modal, test::scriptClass("Extension.Window"), true);
        UWindow* hidden = UWindow::newChild(root, test::scriptClass("Extension.Window"), false);
        pool = {nullptr,
                thing,
                root,
                modal,
                shown,
                hidden,
                test::makeScriptObject("Extension.FlagBase", "Flags"),
                test::makeScriptObject("Extension.ExtString", "Text"),
                test::scriptClass("Extension.Window"),
                pawn,
                test::makeScriptObject("Engine.Actor", "Actor0")};

        for (size_t index = reached; index < allObjects().size(); ++index)
            kept_.emplace_back(allObjects()[index]);
        gui_.emplace(extension::guiState());
        vm_ = std::make_unique<VmGlobals>(vmGlobals());
        mark_.emplace();
    }
    ~Scene() {
        // The tables of built classes and packages point into the object system the reset empties.
        test::forgetScriptClasses();
        test::forgetBuiltPackages();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // As an input ends: the objects and names it made go.
    bool takeBack() const { return mark_->takeBack(); }

    // Before the next input: every value as the scene was built.
    void restore() const {
        for (const KeptObject& object : kept_)
            object.putBack();
        gui_->putBack(extension::guiState());
        vmGlobals() = *vm_;
        nativeTableChanged();
        vm::preparedTable().clear();
        vm::randomSource().seed(vm::randomSeed);
        ConfigStore::clear();
    }

private:
    std::vector<KeptObject> kept_;
    std::optional<GuiFields> gui_;
    std::unique_ptr<VmGlobals> vm_;
    std::optional<ObjectMark> mark_;
};

} // namespace hv::fuzz::window
