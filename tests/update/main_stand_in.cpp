// Stands in for the main program in the tests that let Update start it: writes "marker" beside
// itself with its own path, its arguments (one a line) and its working folder, and ends.
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[]) {
    if (argc < 1)
        return 1;
    const std::filesystem::path self(argv[0]);
    std::ofstream marker(self.parent_path() / "marker", std::ios::binary | std::ios::trunc);
    marker << "started\n";
    for (int i = 0; i < argc; ++i)
        marker << "argv[" << i << "] " << argv[i] << "\n";
    std::error_code error;
    marker << "cwd " << std::filesystem::current_path(error).string() << "\n";
    return marker ? 0 : 1;
}
