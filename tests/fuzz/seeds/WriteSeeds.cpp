// Writes the "seed-*" inputs of the fuzz entry points that read packages, stored records and script code
// into <corpus>/<entry point>/, replacing the files of the same names and leaving every other file alone
// (the "found-*" inputs are regressions a fuzzer found). After a change here, rerun from the top of the
// checkout and commit the files that changed:
//
//     build-test/tests/fuzz/hv_fuzz_seeds tests/fuzz/corpus
#include "Seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

using hv::fuzz::seeds::Seed;

struct Corpus {
    const char* entry;
    std::vector<Seed> (*seeds)();
};

const Corpus corpora[] = {
    {"fuzz_package_file", hv::fuzz::seeds::packageFileSeeds},
    {"fuzz_linker", hv::fuzz::seeds::linkerSeeds},
    {"fuzz_export_loading", hv::fuzz::seeds::exportLoadingSeeds},
    {"fuzz_stored_forms", hv::fuzz::seeds::storedFormSeeds},
    {"fuzz_tagged_properties", hv::fuzz::seeds::taggedPropertySeeds},
    {"fuzz_texture_data", hv::fuzz::seeds::textureDataSeeds},
    {"fuzz_bytecode_load", hv::fuzz::seeds::bytecodeLoadSeeds},
    {"fuzz_con_file", hv::fuzz::seeds::conversationFileSeeds},
    {"fuzz_it_module", hv::fuzz::seeds::itModuleSeeds},
};

bool writeSeed(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus(argv[1]);
    int written = 0;
    for (const Corpus& entry : corpora) {
        const std::filesystem::path dir = corpus / entry.entry;
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) {
            std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), error.message().c_str());
            return 1;
        }
        for (const Seed& seed : entry.seeds()) {
            if (!writeSeed(dir / seed.name, seed.bytes)) {
                std::fprintf(stderr, "cannot write %s\n", (dir / seed.name).c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("wrote %d seeds under %s\n", written, corpus.c_str());
    return 0;
}
