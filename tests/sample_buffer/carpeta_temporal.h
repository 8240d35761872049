// A temporary folder of a test's own, removed with everything in it when the test ends.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// A folder of its own for each test, removed afterwards.
class CarpetaTemporal {
public:
    CarpetaTemporal() {
        std::string plantilla =
            (std::filesystem::temp_directory_path() / "orvanto-buffer-XXXXXX").string();
        if (!::mkdtemp(plantilla.data()))
            throw std::runtime_error("no temporary folder");
        ruta_ = plantilla;
    }
    ~CarpetaTemporal() {
        std::error_code ec;
        std::filesystem::remove_all(ruta_, ec);
    }
    std::filesystem::path operator/(const std::string& nombre) const { return ruta_ / nombre; }
    const std::filesystem::path& ruta() const { return ruta_; }
    std::vector<std::string> contenido() const {
        std::vector<std::string> nombres;
        for (const auto& e : std::filesystem::directory_iterator(ruta_))
            nombres.push_back(e.path().filename().string());
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }

private:
    std::filesystem::path ruta_;
};
