// "texprops": the Texture Properties window for the current texture, after making the named one current.
#include "editor/panels/PropertyEditor.h"

#include "editor/commands/VerbTable.h"
#include "editor/level/Document.h"

namespace hv::editor {

void PropertyEditor::registerVerbs(VerbTable& verbs) {
    verbs.add("panels", {"texprops"}, [this](const CommandLine& line) {
        // A path that names no texture fails in "texture", whose status stands.
        if (!line.rest.empty() && !host_.command("texture " + line.rest))
            return false;
        if (!document_.currentTexture()) {
            document_.setStatus("no current texture");
            return false;
        }
        inspectTexture(document_.currentTexture());
        return true;
    });
}

} // namespace hv::editor
