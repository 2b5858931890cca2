// uinames <data/ui folder> <header>: writes the header of the interface's names from the
// symbol tables; on a refusal it names the table, line and reason and keeps the previous header.
#include <cstdio>

#include "tools/uinames/ui_names.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: uinames <data/ui folder> <header>\n");
        return 2;
    }
    std::map<std::string, std::string> files;
    uires::Tables tables;
    uires::Error error;
    if (!uires::ReadFolder(argv[1], files, error) || !uires::Parse(files, tables, error)) {
        std::fprintf(stderr, "uinames: %s\n", error.Text().c_str());
        return 1;
    }
    std::string why;
    if (!uinames::WriteHeader(argv[2], uinames::HeaderText(tables), why)) {
        std::fprintf(stderr, "uinames: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
