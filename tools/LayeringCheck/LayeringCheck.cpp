// Checks that the tree's includes and link lines point down the libraries' order:
//   LayeringCheck <source root>
// Names every fault as file:line and ends with status 1 when there is one.

#include <exception>
#include <iostream>

#include "Layering.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: LayeringCheck <source root>\n";
        return 2;
    }
    try {
        const layering::Report report = layering::Check(argv[1]);
        for (const layering::Fault& fault : report.Faults) {
            std::cout << fault.Text() << '\n';
        }
        std::cout << "layering: " << report.Files << " files, " << report.Includes << " includes, " << report.Links
                  << " links checked, " << report.Faults.size() << " faults\n";
        return report.Faults.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "LayeringCheck: " << error.what() << '\n';
        return 2;
    }
}
