// dialogc <source.xml> <output> [schema.xml]: compiles one dialog, text template, list or
// properties source.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/dialogc/dialog_compiler.h"

int main(int argc, char** argv)
{
    // Exit code 2 means wrong arguments, and 1 means that the schema, the source or the output
    // failed.
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: dialogc <source.xml> <output> [schema.xml]\n");
        return 2;
    }
    dialogc::Schema schema;
    std::string error;
    if (!schema.AddFile(argc == 4 ? argv[3] : dialogc::DefaultSchemaPath(), error)) {
        std::fprintf(stderr, "dialogc: %s\n", error.c_str());
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "dialogc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    const dialogc::Result result = dialogc::Compile(source.str(), schema);
    // Empty bytes mark a refused source. The output is opened only after this test, so a failed
    // compile leaves an existing output file as it was.
    if (result.bytes.empty()) {
        std::fprintf(stderr, "dialogc: %s: %s\n", argv[1], result.error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.bytes.data()), static_cast<std::streamsize>(result.bytes.size()));
    // Closing before the test flushes the buffer, so a write that fails only then still shows in
    // the stream's state.
    out.close();
    if (!out) {
        std::fprintf(stderr, "dialogc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
