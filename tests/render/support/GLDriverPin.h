#pragma once

namespace hv::test {

// Keeps every library loaded so far that has thread-local storage (the GL driver among them) loaded to
// the end of the process. The leak checker at exit walks the thread-local blocks the loader handed out,
// and a driver unloaded when the display closes leaves it a freed block to walk, which crashes it.
void keepThreadLocalLibrariesLoaded();

} // namespace hv::test
