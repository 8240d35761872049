// Failures around saving, opening and many windows, driven through the real main window and its
// menus with a pseudo-terminal standing in for the board. In every case nothing the program had
// already taken in may be lost: a failed save keeps the recording and any earlier file, a failed
// open leaves no window and no buffer behind, and closed windows give back what they held.
#include "shell/frm_mdi_principal.h"

#include "acquisition/ayudas_prueba.h"
#include "support/kit/charting_kit_inspect.h"
#include "sample_buffer/sample_buffer.h"
#include "common/dialogos.h"
#include "shell/fabrica_ventanas.h"
#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "support/esperas.h"
#include "support/pty_pair.h"
#include "support/medidas.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Handle far above any window number, for reading a saved file back.
constexpr int16_t kManejadorComprobacion = 32000;
const QString kErrorGrabar = QStringLiteral("Error: Error al grabar la simulación");
const QString kErrorLeer = QStringLiteral("Error: Error al leer la simulación");
const QString kErrorMaximo =
    QStringLiteral("Error: Se ha superado el número máximo de ventanas abiertas");
const QString kPreguntaGuardar = QStringLiteral("¿Deseas guardar el experimento?");

QByteArray fntLeeFichero(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool fntEscribeFichero(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

// True while the handle holds a buffer: a sample stored in it is counted. The probe is harmless on
// a free handle, where the library ignores it.
bool fntBufferReservado(int16_t iManejador) {
    const int32_t antes = fntLeePunteroEscritura(iManejador);
    fntInsertaValorBuffer(iManejador, 1, 2, 3, 4);
    return fntLeePunteroEscritura(iManejador) != antes;
}

// Resident memory of this process in kilobytes, after handing free heap back to the system.
long fntMemoriaTrasLiberarKB() {
    malloc_trim(0);
    return fntMemoriaResidenteKB();
}

void subProcesaBorrados() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A small tmpfs mounted on a folder for the life of the object.
class MontajeTmpfs {
public:
    MontajeTmpfs(const QString& carpeta, const char* opciones)
        : ruta_(carpeta.toLocal8Bit()), opciones_(opciones) {
        QDir().mkpath(carpeta);
        montado_ = ::mount("tmpfs", ruta_.constData(), "tmpfs", 0, opciones_) == 0;
        if (!montado_) {
            motivo_ = QStringLiteral("no se puede montar un tmpfs aquí: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    ~MontajeTmpfs() {
        if (montado_) {
            ::umount2(ruta_.constData(), MNT_DETACH);
        }
    }
    bool montado() const { return montado_; }
    QString motivo() const { return motivo_; }
    bool soloLectura(bool bSolo) {
        const unsigned long banderas =
            MS_REMOUNT | (bSolo ? static_cast<unsigned long>(MS_RDONLY) : 0UL);
        return ::mount("tmpfs", ruta_.constData(), "tmpfs", banderas, opciones_) == 0;
    }

private:
    QByteArray ruta_;
    const char* opciones_;
    bool montado_ = false;
    QString motivo_;
};

// Writes into the folder until its file system is full; true when it filled up.
bool fntLlenaSistemaFicheros(const QString& ruta) {
    const int fd = ::open(ruta.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::array<char, 4096> bloque{};
    bool lleno = false;
    for (int i = 0; i < 100000 && !lleno; ++i) {
        const ssize_t escrito = ::write(fd, bloque.data(), bloque.size());
        lleno = escrito < static_cast<ssize_t>(bloque.size());
    }
    // Fill the last part-block too.
    while (::write(fd, bloque.data(), 1) == 1) {
    }
    ::close(fd);
    return lleno;
}

class Fallos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(raiz.isValid());
        for (const char* variable :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString carpeta = raiz.filePath(QString::fromLatin1(variable).toLower());
            QDir().mkpath(carpeta);
            QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
            qputenv(variable, carpeta.toLocal8Bit());
        }
        QLocale::setDefault(QLocale::c());
        subFijaFechaHora([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)); });

        ASSERT_TRUE(pty.ok());
        qputenv("ORVANTO_COM2", pty.slavePath().toLocal8Bit());
        subReiniciaGlobales();
        subLlenaTablaDivisores();
        intPuertoSerie = 2;
        strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
        strRutaAplicacion = raiz.filePath(QStringLiteral("programa"));
        strDirectorioDatos = raiz.filePath(QStringLiteral("datos"));
        QDir().mkpath(strRutaAplicacion);
        QDir().mkpath(strDirectorioDatos);

        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes.push_back(p);
            // A recording left unsaved is not saved on the way out.
            return p.texto == kPreguntaGuardar ? QMessageBox::Cancel : QMessageBox::Ok;
        });
        subFijaRespuestaFichero([this](const PeticionFichero&) { return respuestaFichero; });

        w = std::make_unique<frmMDIPrincipal>(fntFabricaVentanas());
        w->subCarga();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        pty.leeDisponible();
    }

    void TearDown() override {
        w.reset();
        subProcesaBorrados();
        subFijaRespuestaMensaje(nullptr);
        subFijaRespuestaFichero(nullptr);
        subFijaFechaHora(nullptr);
        subReiniciaGlobales();
    }

    // Errors shown since the last call, each checked to be an error box; clears the list.
    std::vector<QString> fntErrores() {
        std::vector<QString> textos;
        for (const PeticionMensaje& m : mensajes) {
            if (m.texto == kPreguntaGuardar) {
                continue;
            }
            EXPECT_EQ(m.icono, QMessageBox::Critical) << m.texto.toStdString();
            EXPECT_EQ(m.titulo, QStringLiteral("Error"));
            textos.push_back(m.texto);
        }
        mensajes.clear();
        return textos;
    }

    void subMenu(Titulo titulo, int indice) {
        QAction* accion = w->fntOpcion(titulo, indice);
        ASSERT_TRUE(accion->isVisible() && accion->isEnabled())
            << "menu " << titulo << " item " << indice << " not available";
        accion->trigger();
    }

    // New experiment through the menu, the set-up accepted; when a path is given, the recording's
    // folder and file name are changed to it first.
    frmVentanaHija* fntNuevoExperimento(const QString& rutaGrabacion = {}) {
        respuestaFichero = rutaGrabacion;
        alAbrirseModal([rutaGrabacion](QWidget* d) {
            if (!rutaGrabacion.isEmpty()) {
                pulsa(d, "btnCambiar");
            }
            pulsa(d, "btnAceptar");
            if (d->isVisible()) {
                pulsa(d, "btnCancelar"); // never left hanging
            }
        });
        const int16_t antes = intVentanasAbiertas;
        subMenu(kTituloArchivo, 0);
        frmVentanaHija* v = w->fntVentanaActiva();
        if (intVentanasAbiertas != antes + 1 || v == nullptr || !v->esAdquisicion()) {
            ADD_FAILURE() << "new experiment did not create a window";
            return nullptr;
        }
        return v;
    }

    // Open command through the menu, file dialog answered with the path, format accepted.
    void subAbreGrabacion(const QString& ruta) {
        respuestaFichero = ruta;
        alAbrirseModal([](QWidget* d) { pulsa(d, "btnAceptar"); });
        subMenu(kTituloArchivo, 7);
    }

    // Records n bytes sent by the board and pauses; the window must be active.
    void subGrabaMuestras(frmVentanaHija* v, int n) {
        const int32_t antes = fntLeePunteroEscritura(v->iNumeroVentana);
        subMenu(kTituloAccionesAdquisicion, 3);
        ASSERT_EQ(v->iEstadoAdquisicion, 4);
        QByteArray bytes;
        for (int i = 0; i < n; ++i) {
            bytes.append(static_cast<char>((antes + i * 7) % 256));
        }
        ASSERT_TRUE(pty.escribe(bytes));
        ASSERT_TRUE(esperaHasta(
            [&] { return fntLeePunteroEscritura(v->iNumeroVentana) == antes + n; }, 10000))
            << fntLeePunteroEscritura(v->iNumeroVentana) << " of " << antes + n;
        subMenu(kTituloAccionesAdquisicion, 1);
        ASSERT_EQ(v->iEstadoAdquisicion, 2);
        pty.leeDisponible();
    }

    // "Graba Experimento" with the default format.
    void subGuarda() {
        alAbrirseModal([](QWidget* d) { pulsa(d, "btnAceptar"); });
        subMenu(kTituloArchivo, 8);
    }

    // The file holds every sample of the buffer, exactly.
    void subComparaFicheroConBuffer(const QString& ruta, int16_t iManejador) {
        ASSERT_NE(fntReservaBuffer(kManejadorComprobacion, 60000, 200), 1);
        std::array<char, kTamanoTextoBuffer> nombre{};
        std::array<char, kTamanoTextoBuffer> texto{};
        ASSERT_EQ(fntLeeBufferFichero(kManejadorComprobacion, ruta.toStdString(), ",", ";", nombre,
                                      texto),
                  0);
        const int32_t n = fntLeePunteroEscritura(iManejador);
        ASSERT_EQ(fntLeePunteroEscritura(kManejadorComprobacion), n);
        for (int32_t i = 0; i < n; ++i) {
            MuestraBuffer a;
            MuestraBuffer b;
            fntLeeBufferMuestra(a, iManejador, i);
            fntLeeBufferMuestra(b, kManejadorComprobacion, i);
            ASSERT_EQ(a.iFinBuffer, 0);
            ASSERT_EQ(b.iFinBuffer, 0);
            ASSERT_EQ(a.dblFuerza, b.dblFuerza) << i;
            ASSERT_EQ(a.dblFrecuencia, b.dblFrecuencia) << i;
            ASSERT_EQ(a.dblAmplitud, b.dblAmplitud) << i;
            ASSERT_EQ(a.dblTiempo, b.dblTiempo) << i;
        }
        fntLiberaBuffer(kManejadorComprobacion);
    }

    // A good recording of n samples written by the library, in the default format.
    QString fntGrabacionBuena(const QString& nombre, int n) {
        const int16_t h = kManejadorComprobacion;
        EXPECT_NE(fntReservaBuffer(h, 60000, 200), 1);
        for (int i = 0; i < n; ++i) {
            fntInsertaValorBuffer(h, (i % 256) / 256.0 * 5, 2.5, 12.0, 5 * (i + 1));
        }
        std::string ruta = raiz.filePath(nombre + QStringLiteral(".txt")).toStdString();
        std::string punto = ",";
        std::string separacion = ";";
        std::string fichero = nombre.toStdString();
        std::string texto = "05/03/2024 09:08:07";
        EXPECT_EQ(fntGrabaBufferFichero(h, ruta, punto, separacion, fichero, texto), 0);
        fntLiberaBuffer(h);
        return QString::fromStdString(ruta);
    }

    QTemporaryDir raiz;
    PtyPair pty;
    std::unique_ptr<frmMDIPrincipal> w;
    std::vector<PeticionMensaje> mensajes;
    QString respuestaFichero;
};

// ---------------------------------------------------------------------------------------------
// Saving where it cannot be done

struct EntornoGrabacion {
    QString raiz;
    QString carpeta; // where the window saves
    std::unique_ptr<MontajeTmpfs> montaje;
};

struct CasoGrabacion {
    const char* nombre;
    // The folder exists and takes an earlier save before it goes wrong.
    bool bGrabacionPrevia;
    // Sets the folder up; returns an empty text when the case can run, else why it cannot.
    std::function<QString(EntornoGrabacion&)> prepara;
    std::function<void(EntornoGrabacion&)> estropea;
    std::function<void(EntornoGrabacion&)> repara;
};

void PrintTo(const CasoGrabacion& caso, std::ostream* salida) {
    *salida << caso.nombre;
}

const CasoGrabacion kCasosGrabacion[] = {
    {"CarpetaDesaparecida", false,
     [](EntornoGrabacion& e) {
         e.carpeta = e.raiz + QStringLiteral("/desaparece");
         QDir().mkpath(e.carpeta);
         return QString();
     },
     [](EntornoGrabacion& e) { ASSERT_TRUE(QDir(e.carpeta).removeRecursively()); },
     [](EntornoGrabacion& e) { ASSERT_TRUE(QDir().mkpath(e.carpeta)); }},
    {"CarpetaBajoUnFichero", false,
     [](EntornoGrabacion& e) {
         e.carpeta = e.raiz + QStringLiteral("/bloqueo/sub");
         return QString();
     },
     [](EntornoGrabacion& e) {
         ASSERT_TRUE(fntEscribeFichero(e.raiz + QStringLiteral("/bloqueo"), "no es una carpeta"));
     },
     [](EntornoGrabacion& e) {
         ASSERT_TRUE(QFile::remove(e.raiz + QStringLiteral("/bloqueo")));
         ASSERT_TRUE(QDir().mkpath(e.carpeta));
     }},
    {"SistemaDeSoloLectura", true,
     [](EntornoGrabacion& e) {
         e.carpeta = e.raiz + QStringLiteral("/montaje");
         e.montaje = std::make_unique<MontajeTmpfs>(e.carpeta, "size=256k");
         return e.montaje->montado() ? QString() : e.montaje->motivo();
     },
     [](EntornoGrabacion& e) { ASSERT_TRUE(e.montaje->soloLectura(true)); },
     [](EntornoGrabacion& e) { ASSERT_TRUE(e.montaje->soloLectura(false)); }},
    {"SistemaLleno", true,
     [](EntornoGrabacion& e) {
         e.carpeta = e.raiz + QStringLiteral("/montaje");
         e.montaje = std::make_unique<MontajeTmpfs>(e.carpeta, "size=64k");
         return e.montaje->montado() ? QString() : e.montaje->motivo();
     },
     [](EntornoGrabacion& e) {
         ASSERT_TRUE(fntLlenaSistemaFicheros(e.carpeta + QStringLiteral("/relleno")));
     },
     [](EntornoGrabacion& e) {
         ASSERT_TRUE(QFile::remove(e.carpeta + QStringLiteral("/relleno")));
     }},
};

class FallosGrabacion : public Fallos, public ::testing::WithParamInterface<CasoGrabacion> {
protected:
    void TearDown() override {
        Fallos::TearDown();
        entorno.montaje.reset();
    }
    EntornoGrabacion entorno;
};

TEST_P(FallosGrabacion, UnaGrabacionFallidaNoPierdeNadaYSePuedeRepetir) {
    const CasoGrabacion& caso = GetParam();
    entorno.raiz = raiz.path();
    if (const QString motivo = caso.prepara(entorno); !motivo.isEmpty()) {
        GTEST_SKIP() << motivo.toStdString();
    }
    const QString ruta = entorno.carpeta + QStringLiteral("/registro.txt");
    frmVentanaHija* v = fntNuevoExperimento(ruta);
    ASSERT_NE(v, nullptr);
    QPointer<frmVentanaHija> ventana = v;

    ASSERT_NO_FATAL_FAILURE(subGrabaMuestras(v, 150));
    QByteArray previo;
    if (caso.bGrabacionPrevia) {
        subGuarda();
        ASSERT_TRUE(fntErrores().empty());
        previo = fntLeeFichero(ruta);
        ASSERT_FALSE(previo.isEmpty());
    }
    ASSERT_NO_FATAL_FAILURE(subGrabaMuestras(v, 250));
    ASSERT_EQ(fntLeePunteroEscritura(v->iNumeroVentana), 400);

    ASSERT_NO_FATAL_FAILURE(caso.estropea(entorno));
    subGuarda();
    EXPECT_EQ(fntErrores(), std::vector<QString>{kErrorGrabar});
    ASSERT_TRUE(ventana);
    EXPECT_EQ(fntLeePunteroEscritura(v->iNumeroVentana), 400);
    EXPECT_EQ(v->iEstadoAdquisicion, 2);
    if (caso.bGrabacionPrevia) {
        EXPECT_EQ(fntLeeFichero(ruta), previo);
        // No half-written file left beside it.
        EXPECT_EQ(QDir(entorno.carpeta)
                      .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(QStringLiteral(".tmp")),
                  QStringList());
    }

    ASSERT_NO_FATAL_FAILURE(caso.repara(entorno));
    subGuarda();
    EXPECT_TRUE(fntErrores().empty());
    ASSERT_NO_FATAL_FAILURE(subComparaFicheroConBuffer(ruta, v->iNumeroVentana));
}

INSTANTIATE_TEST_SUITE_P(Casos, FallosGrabacion, ::testing::ValuesIn(kCasosGrabacion),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// Opening what cannot be read

struct CasoLectura {
    const char* nombre;
    // The file's content made from a good recording's; null for no file at all.
    std::function<QByteArray(const QByteArray&)> estropea;
};

QByteArray fntSinUltimaLinea(const QByteArray& b) {
    const qsizetype fin = b.lastIndexOf('\n', b.size() - 2);
    return b.left(fin + 1);
}

QByteArray fntNumeroRoto(const QByteArray& b) {
    QByteArray c = b;
    const qsizetype fila = c.indexOf("\n", c.indexOf("Amplitud")) + 1;
    c[fila + 2] = 'x';
    return c;
}

TEST_F(Fallos, UnaGrabacionIlegibleNoAbreVentanaNiRetieneSuBuffer) {
    const QString buena = fntGrabacionBuena(QStringLiteral("buena"), 400);
    const QByteArray contenido = fntLeeFichero(buena);
    ASSERT_FALSE(contenido.isEmpty());

    // One window is open already: its buffer must come through untouched.
    subAbreGrabacion(buena);
    ASSERT_TRUE(fntErrores().empty());
    ASSERT_EQ(w->fntAreaMDI()->subWindowList().size(), 1);
    ASSERT_EQ(lngContadorVentanas, 1);
    ASSERT_EQ(fntLeePunteroEscritura(0), 400);

    const CasoLectura casos[] = {
        {"cortada a la mitad", [](const QByteArray& b) { return b.left(b.size() / 2); }},
        {"sin el último salto de línea", [](const QByteArray& b) { return b.chopped(1); }},
        {"sin la última fila", fntSinUltimaLinea},
        {"con una fila de más",
         [](const QByteArray& b) { return b + b.mid(fntSinUltimaLinea(b).size()); }},
        {"con un número roto", fntNumeroRoto},
        {"con otra cabecera",
         [](const QByteArray& b) {
             return QByteArray("Otra cosa;1;2\n") + b.mid(b.indexOf('\n') + 1);
         }},
        {"vacía", [](const QByteArray&) { return QByteArray(); }},
        {"binaria", [](const QByteArray& b) { return QByteArray(b.size(), '\xFE'); }},
        {"desaparecida", nullptr},
    };
    for (const CasoLectura& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = raiz.filePath(QStringLiteral("mala.txt"));
        QFile::remove(ruta);
        if (caso.estropea) {
            ASSERT_TRUE(fntEscribeFichero(ruta, caso.estropea(contenido)));
        }
        subAbreGrabacion(ruta);
        EXPECT_EQ(fntErrores(), std::vector<QString>{kErrorLeer});
        EXPECT_EQ(w->fntAreaMDI()->subWindowList().size(), 1);
        EXPECT_EQ(lngContadorVentanas, 1);
        EXPECT_EQ(intVentanasAbiertas, 1);
        EXPECT_FALSE(fntBufferReservado(1));
        EXPECT_EQ(fntLeePunteroEscritura(0), 400);
    }

    // The number left unused goes to the next recording that opens.
    subAbreGrabacion(buena);
    EXPECT_TRUE(fntErrores().empty());
    ASSERT_EQ(w->fntAreaMDI()->subWindowList().size(), 2);
    frmVentanaHija* segunda = w->fntVentanaActiva();
    ASSERT_NE(segunda, nullptr);
    EXPECT_TRUE(segunda->esHistorico());
    EXPECT_EQ(segunda->iNumeroVentana, 1);
    EXPECT_EQ(fntLeePunteroEscritura(1), 400);
    EXPECT_EQ(lngContadorVentanas, 2);
    EXPECT_EQ(intVentanasAbiertas, 2);
}

// ---------------------------------------------------------------------------------------------
// The window limit, and nothing kept by closed windows

TEST_F(Fallos, CincuentaVentanasAbiertasYCerradasDevuelvenLoQueTenian) {
    const QString grabacion = fntGrabacionBuena(QStringLiteral("historico"), 2000);
    std::vector<QPointer<frmVentanaHija>> ventanas;
    const auto abre = [&](int n) {
        frmVentanaHija* v = nullptr;
        if (n % 2 == 0) {
            v = fntNuevoExperimento();
        } else {
            subAbreGrabacion(grabacion);
            v = w->fntVentanaActiva();
        }
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->iNumeroVentana, n);
        ASSERT_EQ(v->esHistorico(), n % 2 == 1);
        ventanas.emplace_back(v);
    };
    const auto cierraTodas = [&] {
        for (int i = 0; i < 200 && !w->fntAreaMDI()->subWindowList().isEmpty(); ++i) {
            if (w->fntVentanaActiva() == nullptr) {
                w->fntAreaMDI()->setActiveSubWindow(w->fntAreaMDI()->subWindowList().first());
            }
            subMenu(kTituloArchivo, 1);
            subProcesaBorrados();
        }
    };

    // One window of each kind first, so that what is built once per program is in place.
    abre(0);
    abre(1);
    cierraTodas();
    const long memoriaInicial = fntMemoriaTrasLiberarKB();
    ASSERT_GT(memoriaInicial, 0);

    for (int n = 2; n < kMaximoVentanas; ++n) {
        ASSERT_NO_FATAL_FAILURE(abre(n)) << "window " << n;
    }
    ASSERT_TRUE(fntErrores().empty());
    EXPECT_EQ(w->fntAreaMDI()->subWindowList().size(), kMaximoVentanas - 2);

    // The 51st is refused both ways, and creates nothing.
    w->fntOpcion(kTituloArchivo, 0)->trigger();
    respuestaFichero = grabacion;
    w->fntOpcion(kTituloArchivo, 7)->trigger();
    EXPECT_EQ(fntErrores(), (std::vector<QString>{kErrorMaximo, kErrorMaximo}));
    EXPECT_EQ(w->fntAreaMDI()->subWindowList().size(), kMaximoVentanas - 2);
    EXPECT_EQ(lngContadorVentanas, kMaximoVentanas);

    cierraTodas();
    EXPECT_TRUE(w->fntAreaMDI()->subWindowList().isEmpty());
    EXPECT_TRUE(fntErrores().empty());
    for (int n = 0; n < kMaximoVentanas; ++n) {
        EXPECT_TRUE(ventanas[static_cast<std::size_t>(n)].isNull()) << "window " << n;
        EXPECT_FALSE(fntBufferReservado(static_cast<int16_t>(n))) << "buffer " << n;
    }
    EXPECT_TRUE(kit_inspeccion::paginasAbiertas().empty());
    const long crecimiento = fntMemoriaTrasLiberarKB() - memoriaInicial;
    RecordProperty("crecimiento_memoria_kB", static_cast<int>(crecimiento));
    EXPECT_LT(crecimiento, 60 * 1024) << "resident memory grew by " << crecimiento << " kB";

    // Still refused with every window closed.
    w->fntOpcion(kTituloArchivo, 0)->trigger();
    EXPECT_EQ(fntErrores(), std::vector<QString>{kErrorMaximo});
    EXPECT_TRUE(w->fntAreaMDI()->subWindowList().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Menus after a close

// The frame activates the child left on top; its commands must be there at once, even when all that
// shows of it in a small main window is its graph page (which never makes it repaint itself).
TEST_F(Fallos, LaVentanaQueQuedaActivaTrasUnCierreTieneSusMenus) {
    w->resize(480, 360);
    const QString grabacion = fntGrabacionBuena(QStringLiteral("historico"), 400);
    for (const bool bQuedaAdquisicion : {true, false}) {
        SCOPED_TRACE(bQuedaAdquisicion ? "queda la adquisición" : "queda el histórico");
        if (bQuedaAdquisicion) {
            ASSERT_NE(fntNuevoExperimento(), nullptr);
            subAbreGrabacion(grabacion);
        } else {
            subAbreGrabacion(grabacion);
            ASSERT_NE(fntNuevoExperimento(), nullptr);
        }
        ASSERT_EQ(w->fntAreaMDI()->subWindowList().size(), 2);
        subMenu(kTituloArchivo, 1);
        subProcesaBorrados();

        frmVentanaHija* queda = w->fntVentanaActiva();
        ASSERT_NE(queda, nullptr);
        ASSERT_EQ(queda->esAdquisicion(), bQuedaAdquisicion);
        EXPECT_TRUE(w->fntOpcion(kTituloArchivo, 1)->isVisible());
        EXPECT_TRUE(w->fntOpcion(kTituloArchivo, 1)->isEnabled());
        EXPECT_TRUE(w->fntOpcion(kTituloHerramientas, 0)->isVisible());
        EXPECT_EQ(w->fntTitulo(kTituloAccionesAdquisicion)->isVisible(), bQuedaAdquisicion);
        EXPECT_EQ(w->fntTitulo(kTituloAccionesHistorico)->isVisible(), !bQuedaAdquisicion);
        EXPECT_EQ(w->fntOpcion(kTituloArchivo, 8)->isVisible(), bQuedaAdquisicion);

        subMenu(kTituloArchivo, 1);
        subProcesaBorrados();
        ASSERT_TRUE(w->fntAreaMDI()->subWindowList().isEmpty());
    }
    EXPECT_TRUE(fntErrores().empty());
}

// A history window behind a recording one, partly in sight, repaints on its own (as when what shows
// of it is uncovered or redrawn): the menus stay those of the recording window, whose close command
// stays disabled and whose finish command stays at hand.
TEST_F(Fallos, UnHistoricoDeFondoNoQuitaLosMenusALaVentanaQueGraba) {
    w->resize(1000, 700);
    subAbreGrabacion(fntGrabacionBuena(QStringLiteral("historico"), 400));
    QPointer<frmVentanaHija> historico = w->fntVentanaActiva();
    ASSERT_TRUE(historico && historico->esHistorico());
    frmVentanaHija* v = fntNuevoExperimento();
    ASSERT_NE(v, nullptr);
    subMenu(kTituloAccionesAdquisicion, 3);
    ASSERT_EQ(v->iEstadoAdquisicion, 4);

    v->parentWidget()->move(120, 90);
    procesaEventos(100);
    // The history window in the background really repaints.
    struct CuentaPintados : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } pintados;
    historico->installEventFilter(&pintados);
    historico->repaint();
    procesaEventos(100);
    historico->removeEventFilter(&pintados);
    ASSERT_GT(pintados.n, 0) << "the background window did not repaint";
    ASSERT_EQ(w->fntVentanaActiva(), v);
    EXPECT_TRUE(w->fntTitulo(kTituloAccionesAdquisicion)->isVisible());
    EXPECT_FALSE(w->fntTitulo(kTituloAccionesHistorico)->isVisible());
    EXPECT_FALSE(w->fntOpcion(kTituloArchivo, 1)->isEnabled());
    EXPECT_TRUE(w->fntOpcion(kTituloAccionesAdquisicion, 2)->isEnabled());

    subMenu(kTituloAccionesAdquisicion, 2);
    EXPECT_EQ(v->iEstadoAdquisicion, 3);
}

} // namespace
