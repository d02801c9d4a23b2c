/*
 * Reads the script one character at a time for the token readers. getChar counts lines and, unless
 * literal is set, passes over block comments; skipBlanks also drops white space and line comments.
 * ungetChar undoes just the latest getChar, since a single previous position and line are kept.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"

namespace hv::compiler {

bool isEndOfLine(char c) {
    return c == 0 || c == '\n' || c == '\r';
}

char ClassCompiler::getChar(bool literal) {
    previousPosition = position;
    previousLine = line;
    for (;;) {
        if (position >= length) {
            ++position; // ungetChar brings it back
            if (commentDepth_ > 0)
                throwCompileError("End of script encountered inside comment");
            return 0;
        }
        char c = text[position++];
        if (c == '\n')
            ++line;
        if (literal)
            return c;
        // Comments nest by count: an opening inside an open comment takes the depth from 1 to 2,
        // and two closings are then needed to reach 0.
        if (c == '/' && peekChar() == '*') {
            ++commentDepth_;
            ++position;
        } else if (c == '*' && peekChar() == '/') {
            if (commentDepth_ == 0)
                throwCompileError("Unexpected '*/' outside of comment");
            --commentDepth_;
            ++position;
        } else if (commentDepth_ > 0) {
            if (c == 0)
                throwCompileError("End of script encountered inside comment");
        } else {
            return c;
        }
    }
}

char ClassCompiler::skipBlanks() {
    for (;;) {
        char c = getChar(false);
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
            continue;
        if (c == '/' && peekChar() == '/') {
            // Read literally, so a block comment opening inside a line comment is plain text.
            while (!isEndOfLine(getChar(true))) {
            }
            continue;
        }
        return c;
    }
}

void ClassCompiler::ungetChar() {
    position = previousPosition;
    line = previousLine;
}

char ClassCompiler::peekChar() const {
    return peekCharAt(position);
}

char ClassCompiler::peekCharAt(int32_t index) const {
    return index >= 0 && index < length ? text[index] : 0;
}

} // namespace hv::compiler
