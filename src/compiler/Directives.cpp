#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/PackageCompiler.h"
#include "core/AsciiCase.h"

namespace hv::compiler {

void ClassCompiler::compileDirective() {
    Token word;
    if (!getIdentifier(word, true))
        throwCompileError("Missing compiler directive after '#'");
    Token command;
    if (equalsIgnoreCase(word.text, "Error")) {
        throwCompileError("#Error directive encountered");
    } else if (equalsIgnoreCase(word.text, "Call") || equalsIgnoreCase(word.text, "AlwaysCall")) {
        if (!readDirectiveLine(command))
            throwCompileError("'Call': missing command line");
    } else if (equalsIgnoreCase(word.text, "Exec") || equalsIgnoreCase(word.text, "AlwaysExec") ||
               equalsIgnoreCase(word.text, "ForceExec")) {
        if (!readDirectiveLine(command))
            throwCompileError("'#Exec': missing command line");
        // The driver runs the list between the passes: in pass 1 only a forced line still runs.
        if (pass == 0 || equalsIgnoreCase(word.text, "ForceExec"))
            recordDirectiveLine(command.stringValue);
    } else {
        throwCompileError("Unrecognized compiler directive " + word.text);
    }
    // The rest of the line goes, its line end included; the end of the text stays for the lexer.
    for (char c = getChar(false); c != '\n' && c != '\r'; c = getChar(false)) {
        if (c == 0) {
            ungetChar();
            break;
        }
    }
}

void ClassCompiler::recordDirectiveLine(const std::string& lineText) {
    compiler.directives.push_back({classObject, lineText, line});
}

} // namespace hv::compiler
