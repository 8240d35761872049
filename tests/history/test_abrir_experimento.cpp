// Opening a recording: the file and format dialogs, window numbering and caption, the limit of
// child windows, and every road that ends without a window.
#include "history/abrir_experimento.h"

#include "support/kit/charting_kit_inspect.h"
#include "sample_buffer/sample_buffer.h"
#include "history/frm_historico_adquisicion.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "support/ventana_principal_prueba.h"

#include "dialogos_prueba.h"
#include "grabaciones_prueba.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The caption puts the experiment text first and the file name in parentheses; both are the
// defaults grabaFichero writes into a recording.
const QString kCaptionEsperado =
    QStringLiteral("Histórico del Experimento: 01/02/2024 10:20:30 (prueba)");

// The format dialog's choice in a test (an empty text leaves that list as the dialog opened);
// the hook runs just before it is answered.
struct Formato {
    // Text of the entry to pick in comPuntoDecimal; when it is empty, the list keeps whatever the
    // dialog opened with.
    QString punto;
    QString separacion;
    // Presses btnCancelar instead of btnAceptar.
    bool cancelar = false;
    // Runs after the entries are chosen and before the button is pressed, so it can change the
    // file between the dialogs and the read.
    std::function<void()> antes;
};

// What the format dialog showed selected when it opened.
struct Mostrado {
    QString titulo;
    QString punto;
    QString separacion;
};

class AbrirExperimento : public ::testing::Test {
protected:
    // Each test starts from reset globals, with the program and data folders inside the temporary
    // directory. Grabaciones is created so the file dialog has a folder to start in. A force
    // maximum of 5 gives the 0 to 5 graph range checked below.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        carpetaOriginal = QDir::currentPath();
        subReiniciaGlobales();
        dblMaximoFuerzaDefecto = 5;
        strRutaAplicacion = dir.filePath(QStringLiteral("programa"));
        strDirectorioDatos = dir.filePath(QStringLiteral("datos"));
        QDir().mkpath(strRutaAplicacion + QStringLiteral("/Grabaciones"));
        QDir().mkpath(strDirectorioDatos);
        principal = std::make_unique<VentanaPrincipalPrueba>();
        principal->show();
        // Every message is recorded and answered Ok, so a test counts the messages instead of
        // seeing them.
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes.push_back(p);
            return QMessageBox::Ok;
        });
        // Every file request is recorded and answered with rutaElegida; an empty path is a
        // cancelled dialog.
        subFijaRespuestaFichero([this](const PeticionFichero& p) {
            peticionesFichero.push_back(p);
            return rutaElegida;
        });
    }

    // The windows are closed before the main window is destroyed. The hooks are removed and the
    // current directory is restored, because the open command moves it into the program folder.
    void TearDown() override {
        for (frmHistoricoAdquisicion* v : ventanas()) {
            v->subCerrarVentana();
        }
        principal.reset();
        subFijaRespuestaMensaje(nullptr);
        subFijaRespuestaFichero(nullptr);
        QDir::setCurrent(carpetaOriginal);
        subReiniciaGlobales();
    }

    // EXPECT rather than ASSERT, so the path comes back even when saving failed and the test goes
    // on to its own checks.
    QString grabacion(const QString& nombre, int32_t muestras = 2000,
                      const std::string& punto = ",", const std::string& sep = ";") {
        const QString ruta = dir.filePath(nombre);
        EXPECT_TRUE(prueba::grabaFichero(ruta, muestras, prueba::muestraContracciones, punto, sep));
        return ruta;
    }

    // Runs the open command answering the format dialog; returns the dialog's caption ("" when
    // none appeared).
    QString abre(const QString& ruta, Formato formato = {}) { return abreMostrando(ruta, formato).titulo; }

    // The dialog answer is armed before the open command runs, because subAbrirExperimento does
    // not return while the modal dialog is up. The answer is written through a shared pointer so
    // the copy held by the timer fills in the value returned here. If no dialog appears, the title
    // stays empty.
    Mostrado abreMostrando(const QString& ruta, Formato formato = {}) {
        rutaElegida = ruta;
        auto mostrado = std::make_shared<Mostrado>();
        prueba::alAparecerModal([formato, mostrado](QDialog* d) {
            mostrado->titulo = d->windowTitle();
            // The selections are read before anything is chosen, so they report what the dialog
            // opened with.
            const auto* punto = d->findChild<QComboBox*>(QStringLiteral("comPuntoDecimal"));
            const auto* separacion = d->findChild<QComboBox*>(QStringLiteral("comSeparacion"));
            if (punto != nullptr && separacion != nullptr) {
                mostrado->punto = punto->currentText();
                mostrado->separacion = separacion->currentText();
            }
            if (!formato.punto.isEmpty()) {
                EXPECT_TRUE(prueba::eligeEntrada(d, "comPuntoDecimal", formato.punto));
            }
            if (!formato.separacion.isEmpty()) {
                EXPECT_TRUE(prueba::eligeEntrada(d, "comSeparacion", formato.separacion));
            }
            if (formato.antes) {
                formato.antes();
            }
            prueba::pulsa(d, formato.cancelar ? "btnCancelar" : "btnAceptar");
        });
        subAbrirExperimento(*principal);
        return *mostrado;
    }

    // Collects the history windows of the MDI area in the area's order and skips any other child.
    // It is empty once the main window is gone, which matters in TearDown.
    std::vector<frmHistoricoAdquisicion*> ventanas() const {
        std::vector<frmHistoricoAdquisicion*> v;
        if (!principal) {
            return v;
        }
        for (QMdiSubWindow* sub : principal->area()->subWindowList()) {
            if (auto* h = qobject_cast<frmHistoricoAdquisicion*>(sub->widget())) {
                v.push_back(h);
            }
        }
        return v;
    }

    QTemporaryDir dir;
    QString carpetaOriginal;
    std::unique_ptr<VentanaPrincipalPrueba> principal;
    std::vector<PeticionMensaje> mensajes;
    std::vector<PeticionFichero> peticionesFichero;
    QString rutaElegida;
};

// True when no buffer is reserved under the handle: a sample offered to it is not kept.
bool sinBuffer(int16_t manejador) {
    fntInsertaValorBuffer(manejador, 1.0, 0.0, 0.0, 5);
    return fntLeePunteroEscritura(manejador) == 0;
}

// The first open numbers its window 0 and keeps the recording in buffer 0. Later checks read the
// buffer through the window number.
TEST_F(AbrirExperimento, PrimeraVentanaNumeroCeroConSuTituloYLaSiguienteUno) {
    const QString ruta = grabacion(QStringLiteral("a.txt"));
    EXPECT_EQ(abre(ruta), QStringLiteral("Formato Lectura"));

    ASSERT_EQ(peticionesFichero.size(), 1u);
    const PeticionFichero& p = peticionesFichero[0];
    EXPECT_FALSE(p.guardar);
    EXPECT_EQ(p.titulo, QStringLiteral("Lectura de Fichero de datos"));
    EXPECT_EQ(p.filtro, QStringLiteral("(*.txt)"));
    EXPECT_EQ(p.carpetaInicial, strRutaAplicacion + QStringLiteral("/Grabaciones"));
    // The open command leaves the current directory at the program folder.
    EXPECT_EQ(QDir::currentPath(), QDir(strRutaAplicacion).canonicalPath());
    EXPECT_TRUE(mensajes.empty());

    ASSERT_EQ(ventanas().size(), 1u);
    frmHistoricoAdquisicion* v = ventanas()[0];
    EXPECT_EQ(v->iNumeroVentana, 0);
    EXPECT_EQ(v->strNombreInternoAdquisicion, QStringLiteral("prueba"));
    EXPECT_EQ(v->strNombreExternoAdquisicion, QStringLiteral("01/02/2024 10:20:30"));
    EXPECT_EQ(v->windowTitle(), kCaptionEsperado);
    EXPECT_EQ(lngContadorVentanas, 1);
    EXPECT_EQ(intVentanasAbiertas, 1);
    // The recording sits in buffer 0, which the window owns.
    EXPECT_EQ(fntLeePunteroEscritura(0), 2000);

    // A freshly opened window shows the first 5 s in graph mode 0, force from 0 to 5.
    const auto graficos = kit_inspeccion::graficosDePagina(v->lPagina);
    ASSERT_EQ(graficos.size(), 1u);
    EXPECT_DOUBLE_EQ(graficos[0].xMin, 0.0);
    EXPECT_DOUBLE_EQ(graficos[0].xMax, 5.0);
    EXPECT_DOUBLE_EQ(graficos[0].yMin, 0.0);
    EXPECT_DOUBLE_EQ(graficos[0].yMax, 5.0);

    // Opening the same file again gives a second window numbered 1 and raises both counters to 2.
    abre(ruta);
    ASSERT_EQ(ventanas().size(), 2u);
    EXPECT_EQ(ventanas()[1]->iNumeroVentana, 1);
    EXPECT_EQ(lngContadorVentanas, 2);
    EXPECT_EQ(intVentanasAbiertas, 2);
}

// Once Grabaciones is removed, the file dialog starts in the data folder instead.
TEST_F(AbrirExperimento, SinCarpetaGrabacionesEmpiezaEnLaCarpetaDeDatos) {
    QDir(strRutaAplicacion).rmdir(QStringLiteral("Grabaciones"));
    rutaElegida.clear(); // cancelled: nothing else happens
    subAbrirExperimento(*principal);
    ASSERT_EQ(peticionesFichero.size(), 1u);
    EXPECT_EQ(peticionesFichero[0].carpetaInicial, strDirectorioDatos);
    EXPECT_TRUE(ventanas().empty());
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(lngContadorVentanas, 0);
}

// The limit counts every window created. With the counter at 49, the new window takes number 49
// and the open count reaches 50.
TEST_F(AbrirExperimento, LimiteDeCincuentaVentanasEntreAmbasClases) {
    const QString ruta = grabacion(QStringLiteral("a.txt"));
    // 49 windows created already (acquisition and history alike).
    lngContadorVentanas = 49;
    intVentanasAbiertas = 49;
    abre(ruta);
    ASSERT_EQ(ventanas().size(), 1u);
    EXPECT_EQ(ventanas()[0]->iNumeroVentana, 49);
    EXPECT_EQ(intVentanasAbiertas, 50);

    // Closing it does not give the place back.
    ventanas()[0]->subCerrarVentana();
    // Runs the deferred deletion so the closed window is really gone before the next attempt.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    peticionesFichero.clear();
    // The refusal comes before any file dialog, and neither counter moves.
    subAbrirExperimento(*principal);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto,
              QStringLiteral("Error: Se ha superado el número máximo de ventanas abiertas"));
    EXPECT_EQ(mensajes[0].titulo, QStringLiteral("Error"));
    EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
    EXPECT_TRUE(peticionesFichero.empty()); // no file dialog
    EXPECT_EQ(lngContadorVentanas, 50);
    EXPECT_EQ(intVentanasAbiertas, 50);
}

TEST_F(AbrirExperimento, LecturasFallidasNoDejanVentanaNiBuffer) {
    struct Caso {
        const char* nombre;
        std::function<QString()> prepara; // makes the file, returns the path to choose
        Formato formato;
        QString mensaje;
    };
    // Every case expects a single Error message that starts with this text, no window, unchanged
    // counters, and no buffer left behind.
    const QString leer = QStringLiteral("Error: Error al leer la simulación");
    std::vector<Caso> casos;
    casos.push_back({"no es una grabación",
                     [this] {
                         const QString ruta = dir.filePath(QStringLiteral("notas.txt"));
                         QFile f(ruta);
                         f.open(QIODevice::WriteOnly);
                         f.write("Lista de la compra\nleche;pan\n");
                         return ruta;
                     },
                     {},
                     leer});
    // The user chose another format than the one the file names: the message says which.
    casos.push_back(
        {"punto decimal equivocado",
         [this] { return grabacion(QStringLiteral("b.txt"), 2000, ",", ";"); },
         {QStringLiteral("."), QStringLiteral(";"), false, {}},
         leer + QStringLiteral(". El fichero está grabado con punto decimal \",\" y separación \";\"")});
    casos.push_back(
        {"separador equivocado",
         [this] { return grabacion(QStringLiteral("c.txt"), 2000, ".", ","); },
         {QStringLiteral("."), QStringLiteral(";"), false, {}},
         leer + QStringLiteral(". El fichero está grabado con punto decimal \".\" y separación \",\"")});
    // Read in its own format but damaged after its first line: nothing else to tell.
    casos.push_back({"estropeada tras la cabecera",
                     [this] {
                         // The dialog offers the file's own format and that is accepted, so the
                         // first line matches. Only the unreadable sample count fails, and nothing
                         // is added to the message.
                         const QString ruta = grabacion(QStringLiteral("d.txt"));
                         QFile f(ruta);
                         f.open(QIODevice::ReadWrite);
                         QByteArray contenido = f.readAll();
                         contenido.replace("Muestras;2000", "Muestras;abc");
                         f.resize(0);
                         f.write(contenido);
                         return ruta;
                     },
                     {},
                     leer});
    // A control character in a header text (a NUL would cut the name short): the reader's failure.
    const auto conCaracter = [this](const QString& nombre, const QByteArray& de,
                                    const QByteArray& a) {
        const QString ruta = grabacion(nombre);
        QFile f(ruta);
        f.open(QIODevice::ReadWrite);
        QByteArray contenido = f.readAll();
        contenido.replace(de, a);
        f.resize(0);
        f.write(contenido);
        return ruta;
    };
    casos.push_back({"NUL en el nombre del fichero",
                     [conCaracter] {
                         // The explicit length of 15 keeps the NUL inside the byte array; a plain
                         // literal would stop at it.
                         return conCaracter(QStringLiteral("nul.txt"), "Fichero;prueba",
                                            QByteArray("Fichero;pru\0eba", 15));
                     },
                     {},
                     leer});
    casos.push_back({"escape en el texto del experimento",
                     [conCaracter] {
                         return conCaracter(QStringLiteral("esc.txt"), "Experimento;01/02",
                                            "Experimento;01\x1B/02");
                     },
                     {},
                     leer});
    // The same path grabacion gives for e.txt. The hook deletes it after both dialogs and just
    // before Aceptar, so only the read itself meets the missing file.
    const QString desaparece = dir.filePath(QStringLiteral("e.txt"));
    casos.push_back({"fichero desaparecido",
                     [this, desaparece] { return grabacion(QStringLiteral("e.txt")); },
                     {{}, {}, false, [desaparece] { QFile::remove(desaparece); }},
                     leer});

    // With both counters at 7, handle 7 is the one a new window would reserve. sinBuffer(7) then
    // shows that each failed read gave that buffer back.
    lngContadorVentanas = 7;
    intVentanasAbiertas = 7;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes.clear();
        abre(c.prepara(), c.formato);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].texto, c.mensaje);
        EXPECT_EQ(mensajes[0].titulo, QStringLiteral("Error"));
        EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
        EXPECT_TRUE(ventanas().empty());
        EXPECT_EQ(lngContadorVentanas, 7);
        EXPECT_EQ(intVentanasAbiertas, 7);
        EXPECT_TRUE(sinBuffer(7));
    }
}

// The format dialog opens with the file's own decimal point and separator chosen, so that
// accepting it as it is reads the file; the user can still choose another.
TEST_F(AbrirExperimento, ElDialogoDeFormatoOfreceElDelFichero) {
    // All four pairings of decimal point and separator. Each opens in a new window numbered from
    // 0, so n is both the window count and the next file's suffix.
    const std::pair<std::string, std::string> formatos[] = {
        {",", ";"}, {".", ";"}, {".", ","}, {",", ","}};
    int n = 0;
    for (const auto& [punto, separacion] : formatos) {
        SCOPED_TRACE(punto + separacion);
        const QString ruta = grabacion(QStringLiteral("f%1.txt").arg(n++), 2000, punto, separacion);
        mensajes.clear();
        const Mostrado mostrado = abreMostrando(ruta);
        EXPECT_EQ(mostrado.titulo, QStringLiteral("Formato Lectura"));
        EXPECT_EQ(mostrado.punto, QString::fromStdString(punto));
        EXPECT_EQ(mostrado.separacion, QString::fromStdString(separacion));
        EXPECT_TRUE(mensajes.empty());
        ASSERT_EQ(ventanas().size(), static_cast<std::size_t>(n));
        // The last window's number is also its buffer handle, and the buffer holds all 2000
        // samples.
        EXPECT_EQ(fntLeePunteroEscritura(ventanas().back()->iNumeroVentana), 2000);
    }
    // A file that names no format: the dialog's own defaults.
    const QString ruta = dir.filePath(QStringLiteral("notas.txt"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Lista de la compra\n");
    f.close();
    // The dialog is cancelled, since only the selections it opened with are checked.
    const Mostrado mostrado = abreMostrando(ruta, {{}, {}, true, {}});
    EXPECT_EQ(mostrado.punto, QStringLiteral(","));
    EXPECT_EQ(mostrado.separacion, QStringLiteral(";"));
}

// A recording without samples saves and opens: its window shows empty pages.
TEST_F(AbrirExperimento, UnaGrabacionSinMuestrasAbreConPaginasVacias) {
    // Zero samples still save to a valid file.
    const QString ruta = grabacion(QStringLiteral("vacia.txt"), 0);
    abre(ruta);
    EXPECT_TRUE(mensajes.empty());
    ASSERT_EQ(ventanas().size(), 1u);
    frmHistoricoAdquisicion* v = ventanas()[0];
    EXPECT_EQ(v->windowTitle(), kCaptionEsperado);
    EXPECT_EQ(lngContadorVentanas, 1);
    const auto graficos = kit_inspeccion::graficosDePagina(v->lPagina);
    ASSERT_EQ(graficos.size(), 1u);
    EXPECT_EQ(graficos[0].puntos, 0);
    // Paging forward through an empty recording keeps a single graph with no points.
    v->evDelante();
    ASSERT_EQ(kit_inspeccion::graficosDePagina(v->lPagina).size(), 1u);
    EXPECT_EQ(kit_inspeccion::graficosDePagina(v->lPagina)[0].puntos, 0);
}

// The file name and the experiment text come back whole, "~" and "%" included.
TEST_F(AbrirExperimento, LosNombresConTildeVuelvenEnteros) {
    const QString ruta = dir.filePath(QStringLiteral("t.txt"));
    // Both texts hold "~" and "%". "%7E" must come back as written, not as "~", which shows that
    // "%" itself is escaped on saving.
    ASSERT_TRUE(prueba::grabaFichero(ruta, 100, prueba::muestraContracciones, ",", ";",
                                     "prueba~1 100%", "rana ~ 20 °C %7E"));
    abre(ruta);
    ASSERT_EQ(ventanas().size(), 1u);
    EXPECT_EQ(ventanas()[0]->strNombreInternoAdquisicion, QStringLiteral("prueba~1 100%"));
    EXPECT_EQ(ventanas()[0]->strNombreExternoAdquisicion, QStringLiteral("rana ~ 20 °C %7E"));
    EXPECT_EQ(ventanas()[0]->windowTitle(),
              QStringLiteral("Histórico del Experimento: rana ~ 20 °C %7E (prueba~1 100%)"));
}

TEST_F(AbrirExperimento, CancelarLosDialogosTerminaEnSilencio) {
    const QString ruta = grabacion(QStringLiteral("a.txt"));
    // Format dialog cancelled: nothing read, the reserved buffer given back.
    Formato cancelar;
    cancelar.cancelar = true;
    // The returned title shows the format dialog did appear before it was cancelled.
    EXPECT_EQ(abre(ruta, cancelar), QStringLiteral("Formato Lectura"));
    // File dialog cancelled: no format dialog at all.
    rutaElegida.clear();
    subAbrirExperimento(*principal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    EXPECT_TRUE(mensajes.empty());
    EXPECT_TRUE(ventanas().empty());
    EXPECT_EQ(lngContadorVentanas, 0);
    EXPECT_EQ(intVentanasAbiertas, 0);
    // Buffer 0, reserved for the window that never opened, has been released.
    EXPECT_TRUE(sinBuffer(0));
}

TEST_F(AbrirExperimento, BufferImposibleDeReservar) {
    const QString ruta = grabacion(QStringLiteral("a.txt"));
    // The library refuses a handle outside its table.
    lngContadorVentanas = -1;
    abre(ruta);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto,
              QStringLiteral("Error: No es posible reservar memoria para grabación"));
    EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
    EXPECT_TRUE(ventanas().empty());
    EXPECT_EQ(lngContadorVentanas, -1);
    EXPECT_EQ(intVentanasAbiertas, 0);
}

TEST(NombresDevueltos, TextoAntesDeLaPrimeraTilde) {
    struct Caso {
        std::string bytes;
        std::optional<QString> esperado;
    };
    // Explicit lengths keep the terminating NUL in each case.
    const Caso casos[] = {
        {std::string("prueba~\0", 8), QStringLiteral("prueba")},
        {std::string("a~b~\0", 5), QStringLiteral("a")},
        {std::string("~\0", 2), QString()},
        {std::string("Prácticas 1~\0", 14), QStringLiteral("Prácticas 1")},
        // "~" and "%" of the text itself come escaped.
        {std::string("a%7Eb%25~\0", 10), QStringLiteral("a~b%")},
        // No "~": before the terminating NUL, or anywhere in a buffer with no NUL.
        {std::string("sin tilde\0~", 11), std::nullopt},
        {std::string("sin tilde ni fin"), std::nullopt},
    };
    for (const Caso& c : casos) {
        // The span covers every byte, the NUL included, so the cases past the NUL test what the
        // function reads beyond it.
        EXPECT_EQ(fntTextoAntesDeTilde(std::span<const char>(c.bytes.data(), c.bytes.size())),
                  c.esperado)
            << c.bytes;
    }
}

} // namespace
