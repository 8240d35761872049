// Reading a recording whose path is, or is swapped for, a named pipe: the library neither reads the
// pipe nor waits on it, because it checks what it opened rather than the name.
//
// The swap is made at the worst moment, exactly when the library opens the path: this program
// stands in front of the C library's open and fopen, and, while a swap is armed for a path, puts
// the pipe in the place of the regular file just before the real call runs. A writer sends another
// recording through the pipe as soon as anybody opens it for reading.
#include "carpeta_temporal.h"
#include "sample_buffer/sample_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The armed swap: the path to swap and the pipe to put in its place (both set before arming).
std::atomic<bool> armado{false};
std::string rutaVigilada;
std::string tuberia;
std::atomic<int> cambiosHechos{0};

void antesDeAbrir(const char* ruta) {
    if (!armado.load() || ruta == nullptr || rutaVigilada != ruta)
        return;
    armado = false; // once per arming
    const std::string enlace = rutaVigilada + ".enlace";
    if (::link(tuberia.c_str(), enlace.c_str()) == 0 &&
        ::rename(enlace.c_str(), rutaVigilada.c_str()) == 0)
        ++cambiosHechos;
}

template <typename F> F real(const char* nombre) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nombre));
}

mode_t modo(int flags, va_list ap) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(ap, mode_t) : 0;
}

} // namespace

extern "C" int open(const char* ruta, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t m = modo(flags, ap);
    va_end(ap);
    antesDeAbrir(ruta);
    static const auto abre = real<int (*)(const char*, int, ...)>("open");
    return abre(ruta, flags, m);
}

extern "C" int open64(const char* ruta, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t m = modo(flags, ap);
    va_end(ap);
    antesDeAbrir(ruta);
    static const auto abre = real<int (*)(const char*, int, ...)>("open64");
    return abre(ruta, flags, m);
}

extern "C" FILE* fopen(const char* ruta, const char* modoApertura) {
    antesDeAbrir(ruta);
    static const auto abre = real<FILE* (*)(const char*, const char*)>("fopen");
    return abre(ruta, modoApertura);
}

extern "C" FILE* fopen64(const char* ruta, const char* modoApertura) {
    antesDeAbrir(ruta);
    static const auto abre = real<FILE* (*)(const char*, const char*)>("fopen64");
    return abre(ruta, modoApertura);
}

namespace {

int32_t graba(int16_t h, const fs::path& ruta, std::string nombre) {
    std::string r = ruta.string(), punto = ",", sep = ";", texto = "rana";
    return fntGrabaBufferFichero(h, r, punto, sep, nombre, texto);
}

class SampleBufferPipe : public ::testing::Test {
protected:
    void SetUp() override {
        senal_ = std::signal(SIGPIPE, SIG_IGN); // a reader that leaves at once is no error
        ASSERT_EQ(fntReservaBuffer(1, 60000, 200), 0);
        for (int i = 0; i < 10; ++i)
            fntInsertaValorBuffer(1, 0.25 + 0.5 * i, 0, 0, i * 5);
        ASSERT_EQ(graba(1, real_, "fichero"), 0);
        ASSERT_EQ(graba(1, carpeta / "otra.txt", "tuberia"), 0);
        std::ifstream f(carpeta / "otra.txt", std::ios::binary);
        porTuberia_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        ASSERT_EQ(::mkfifo(tubo_.c_str(), 0600), 0);
        ASSERT_EQ(fntReservaBuffer(2, 60000, 200), 0);
        rutaVigilada = ruta_.string();
        tuberia = tubo_.string();
        cambiosHechos = 0;
    }

    void TearDown() override {
        armado = false;
        fin_ = true;
        if (escritor_.joinable()) {
            // A reader of its own lets the writer out of its wait for one; the writer never waits
            // on a full pipe, so it then sees the end at once.
            const int lector = ::open(tubo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            escritor_.join();
            ::close(lector);
        }
        fntLiberaBuffer(1);
        fntLiberaBuffer(2);
        std::signal(SIGPIPE, senal_);
    }

    // Starts the writer that waits for each reader of the pipe and sends it the other recording.
    // It opens the pipe blocking (to wait for a reader) but writes without blocking: while a reader
    // that never reads holds the pipe open, the writer goes round again and again, and the pipe,
    // kept alive by the writer's own end between rounds, fills up; a blocking write would then wait
    // for ever on the reader of the teardown, which never reads either. A write that finds no room
    // is dropped.
    void arrancaEscritor() {
        escritor_ = std::thread([this] {
            while (!fin_) {
                const int fd = ::open(tubo_.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0 &&
                    ::write(fd, porTuberia_.data(), porTuberia_.size()) < 0) {
                    // The reader left without reading, or the pipe is full.
                }
                ::close(fd);
            }
        });
    }

    // Puts the regular file back at the path and arms the swap for the next open of it.
    void preparaCambio() {
        fs::remove(ruta_);
        fs::create_hard_link(real_, ruta_);
        armado = true;
    }

    // Reads the path; returns the file name the recording carried, or "" when the read failed.
    std::string lee(const fs::path& ruta) {
        std::array<char, kTamanoTextoBuffer> nombre{}, texto{};
        if (fntLeeBufferFichero(2, ruta.string(), ",", ";", nombre, texto) != 0)
            return "";
        return fntTextoDevuelto(nombre).value_or("?");
    }

    CarpetaTemporal carpeta;
    const fs::path real_ = carpeta / "real.txt";
    const fs::path ruta_ = carpeta / "g.txt";
    const fs::path tubo_ = carpeta / "tubo";
    std::string porTuberia_;
    std::atomic<bool> fin_{false};
    std::thread escritor_;
    void (*senal_)(int) = SIG_DFL;
};

TEST_F(SampleBufferPipe, APipeAtThePathFailsAtOnceEvenWithNoWriter) {
    std::string punto = "?", separacion = "?";
    EXPECT_EQ(lee(tubo_), "");
    EXPECT_EQ(fntLeeFormatoFichero(tubo_.string(), punto, separacion), 1);
    EXPECT_EQ(punto, "?");
    EXPECT_EQ(fntLeePunteroEscritura(2), 0);
}

TEST_F(SampleBufferPipe, APathSwappedForAPipeWhenItIsOpenedIsNotRead) {
    arrancaEscritor();
    // Without a swap the regular file reads (and shows the swap is what changes the outcome).
    fs::create_hard_link(real_, ruta_);
    EXPECT_EQ(lee(ruta_), "fichero");
    constexpr int kLecturas = 5;
    for (int i = 0; i < kLecturas; ++i) {
        SCOPED_TRACE(i);
        preparaCambio();
        EXPECT_EQ(lee(ruta_), "");
        EXPECT_EQ(fntLeePunteroEscritura(2), 0);
        preparaCambio();
        std::string punto = "?", separacion = "?";
        EXPECT_EQ(fntLeeFormatoFichero(ruta_.string(), punto, separacion), 1);
        EXPECT_EQ(punto, "?");
    }
    // Every read met the pipe in place of the file.
    EXPECT_EQ(cambiosHechos.load(), 2 * kLecturas);
}

} // namespace
