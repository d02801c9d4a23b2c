#pragma once

namespace hv::extension {

// Registers the text parser's natives 2210 to 2221 in number order.
void registerTextParserNatives();

} // namespace hv::extension
