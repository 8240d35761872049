// Drives the real program through a short practical against the simulated board and takes the
// README's screenshots: a live window recording a tetanus in graph mode 3, the save prompt that
// Finish shows, and a history window with both measuring cursors placed on a twitch.
//
//   orvanto-capturas OUTPUT_FOLDER [PDF_FILE]   (under an X server, e.g. xvfb-run)
// With PDF_FILE, the history page is also printed to that file.
#include "widgets/estilos.h"
#include "acquisition/frm_adquisicion.h"
#include "support/kit/charting_kit_inspect.h"
#include "history/frm_historico_adquisicion.h"
#include "history/frm_medidas.h"
#include "common/dialogos.h"
#include "shell/disponibilidad.h"
#include "shell/fabrica_ventanas.h"
#include "shell/frm_mdi_principal.h"
#include "common/mod_global.h"
#include "common/traducciones.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void subPausa(int milisegundos) {
    QEventLoop bucle;
    QTimer::singleShot(milisegundos, &bucle, &QEventLoop::quit);
    bucle.exec();
}

// Clicks "Aceptar" of the next modal dialog, after letting `prepara` fill it in.
void subResponde(std::function<void(QWidget*)> prepara) {
    QTimer::singleShot(50, [prepara] {
        QWidget* dialogo = QApplication::activeModalWidget();
        if (!dialogo) {
            subResponde(prepara);
            return;
        }
        prepara(dialogo);
        if (auto* aceptar = dialogo->findChild<QPushButton*>(QStringLiteral("btnAceptar"))) {
            aceptar->click();
        }
    });
}

bool fntGuarda(QWidget* ventana, const QString& fichero) {
    QApplication::processEvents();
    const QPixmap imagen = ventana->screen()->grabWindow(0).copy(ventana->frameGeometry());
    return imagen.save(fichero);
}

// Index of the divisor table whose readout is nearest the given frequency.
int fntIndiceFrecuencia(double hz) {
    int mejor = 1;
    for (int i = 1; i < kNumeroDivisores; ++i) {
        if (std::abs(kFrecuenciaBase / intTablaDivisores[i] - hz) <
            std::abs(kFrecuenciaBase / intTablaDivisores[mejor] - hz)) {
            mejor = i;
        }
    }
    return mejor;
}

void subClic(int32_t grafico, double x, double y, Qt::MouseButton boton) {
    QWidget* w = kit_inspeccion::widgetGrafico(grafico);
    const QPoint p = kit_inspeccion::pixelDe(grafico, x, y);
    QTest::mousePress(w, boton, Qt::NoModifier, p);
    QTest::mouseRelease(w, boton, Qt::NoModifier, p, 30);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvanto-capturas OUTPUT_FOLDER\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    fntCargaTraduccionesQt();
    const QString salida = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(salida);
    QTemporaryDir carpeta;

    // The simulated board.
    const QString enlace = carpeta.filePath(QStringLiteral("placa"));
    QProcess placa;
    const QString control = carpeta.filePath(QStringLiteral("peso"));
    placa.start(QStringLiteral(ORVANTO_BOARD_PROGRAM),
                {QStringLiteral("--link"), enlace, QStringLiteral("--control"), control});
    QElapsedTimer reloj;
    reloj.start();
    while (!QFileInfo::exists(enlace) && reloj.elapsed() < 5000) {
        subPausa(20);
    }
    qputenv("ORVANTO_COM2", enlace.toLocal8Bit());

    subLlenaTablaDivisores();
    intPuertoSerie = 2;
    strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
    strRutaAplicacion = QCoreApplication::applicationDirPath();
    strDirectorioDatos = carpeta.path();
    subFijaFechaHora([] { return QDateTime(QDate(2026, 3, 5), QTime(10, 5, 7)); });

    frmMDIPrincipal principal(fntFabricaVentanas());
    principal.setGeometry(principal.screen()->availableGeometry());
    principal.subCarga();
    principal.show();
    subPausa(300);

    // New experiment in graph mode 3, recording.
    subResponde([](QWidget* d) {
        d->findChild<QComboBox*>(QStringLiteral("comCanalesVisibles"))->setCurrentIndex(3);
    });
    principal.subNuevoExperimento();
    auto* adquisicion = qobject_cast<frmAdquisicion*>(principal.fntVentanaActiva());
    if (!adquisicion) {
        std::fprintf(stderr, "no acquisition window\n");
        return 1;
    }
    principal.menuAccionesAdquisicionOpciones_Click(3);
    subPausa(1500);

    // Calibration: the first point with nothing hung, the second with 50 g; the dialog is taken
    // with both points shown, then cancelled so that the pictures below stay in volts.
    const auto cuelga = [&control](int gramos) {
        QFile fifo(control);
        if (fifo.open(QIODevice::WriteOnly)) {
            fifo.write(QStringLiteral("peso %1\n").arg(gramos).toLatin1());
        }
    };
    bool calibracionGuardada = false;
    QTimer::singleShot(400, [&] {
        QWidget* dialogo = QApplication::activeModalWidget();
        if (dialogo == nullptr) {
            return;
        }
        dialogo->findChild<QPushButton*>(QStringLiteral("cmdTomar1"))->click();
        cuelga(50);
        QTimer::singleShot(1300, [&, dialogo] {
            dialogo->findChild<QPushButton*>(QStringLiteral("cmdTomar2"))->click();
            subPausa(300);
            calibracionGuardada = fntGuarda(&principal, salida + QStringLiteral("/calibracion.png"));
            cuelga(0);
            dialogo->findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
        });
    });
    principal.menuHerramientasOpciones_Click(kOpcionCalibracion);
    if (!calibracionGuardada) {
        std::fprintf(stderr, "could not take the calibration dialog\n");
        return 1;
    }
    subPausa(1200);
    auto* amplitud = adquisicion->findChild<QScrollBar*>(QStringLiteral("vscAmplitud"));
    auto* frecuencia = adquisicion->findChild<QScrollBar*>(QStringLiteral("vscFrecuencia"));
    subPausa(800);
    // A comment typed as a student does (Ctrl+M, the text, Enter) beside the marks the program puts
    // on each stimulation change by itself.
    const auto comenta = [&](const QString& texto) {
        principal.menuAccionesAdquisicionOpciones_Click(kOpcionAnadeMarca);
        auto* campo = adquisicion->findChild<QLineEdit*>(QStringLiteral("txtComentario"));
        campo->setText(texto);
        QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &intro);
    };
    comenta(QStringLiteral("Músculo en reposo"));
    subPausa(600);
    subFijaAjusteBarra(amplitud, 200);
    subFijaAjusteBarra(frecuencia, fntIndiceFrecuencia(1));
    subPausa(3500);
    subFijaAjusteBarra(frecuencia, fntIndiceFrecuencia(50));
    subPausa(1000);
    comenta(QStringLiteral("Tétanos"));
    subPausa(1200);
    // The next comment half typed, as the strip under the graphs shows it.
    principal.menuAccionesAdquisicionOpciones_Click(kOpcionAnadeMarca);
    auto* campo = adquisicion->findChild<QLineEdit*>(QStringLiteral("txtComentario"));
    campo->setText(QStringLiteral("Fatiga tras 20 s de tétanos a 50 Hz"));
    subPausa(300);
    if (!fntGuarda(&principal, salida + QStringLiteral("/adquisicion.png"))) {
        std::fprintf(stderr, "could not save the live screenshot\n");
        return 1;
    }
    campo->clear();
    subFijaAjusteBarra(frecuencia, 0);
    subPausa(1500);

    // Finish: the real save prompt, taken while it waits, then saved with "," and ";".
    bool preguntaGuardada = false;
    QTimer::singleShot(600, [&] {
        auto* pregunta = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pregunta == nullptr) {
            return;
        }
        preguntaGuardada = fntGuarda(&principal, salida + QStringLiteral("/guardar.png"));
        subResponde([](QWidget*) {});
        pregunta->button(QMessageBox::Ok)->click();
    });
    principal.menuAccionesAdquisicionOpciones_Click(2);
    if (!preguntaGuardada) {
        std::fprintf(stderr, "could not take the save prompt\n");
        return 1;
    }
    const QString fichero = carpeta.filePath(QStringLiteral("05_03_2026@10_05_07.txt"));
    if (!QFileInfo::exists(fichero)) {
        std::fprintf(stderr, "the recording was not saved\n");
        return 1;
    }

    // Open it in a history window and measure one twitch.
    subFijaRespuestaFichero([fichero](const PeticionFichero&) { return fichero; });
    subResponde([](QWidget*) {});
    principal.subAbrirExperimento();
    auto* historico = qobject_cast<frmHistoricoAdquisicion*>(principal.fntVentanaActiva());
    if (!historico) {
        std::fprintf(stderr, "no history window\n");
        return 1;
    }
    subPausa(300);
    // The page that begins with the first single twitches: the second right before the 1 Hz mark.
    const auto& marcas = historico->documento().marcas();
    const auto marca1Hz = std::find_if(marcas.begin(), marcas.end(),
                                       [](const auto& m) {
                                           return m.strTexto.startsWith(QStringLiteral("Estímulo 1 Hz"));
                                       });
    if (marca1Hz == marcas.end()) {
        std::fprintf(stderr, "no 1 Hz mark in the recording\n");
        return 1;
    }
    historico->iNumeroSegundosAvanzados = static_cast<int16_t>(marca1Hz->dblTiempo);
    historico->subDibujaPagina();
    subPausa(300);
    const auto graficos = kit_inspeccion::graficosDePagina(historico->lPagina);
    if (graficos.empty()) {
        std::fprintf(stderr, "no graphs on the history page\n");
        return 1;
    }
    // The first twitch of the page: its start and its peak.
    const auto& fuerza = graficos.front();
    int inicio = -1;
    // A twitch starts where the force leaves the resting baseline.
    const double reposo = *std::min_element(fuerza.ys.begin(), fuerza.ys.end());
    // (a second after the stimulation began: its first stimuli come close together)
    for (int i = 1; i < fuerza.xs.size(); ++i) {
        if (fuerza.xs[i] > marca1Hz->dblTiempo + 1.0 && fuerza.ys[i - 1] < reposo + 0.1 && fuerza.ys[i] - fuerza.ys[i - 1] > 0.05) {
            inicio = i - 1;
            break;
        }
    }
    if (inicio < 0) {
        std::fprintf(stderr, "no twitch on the page\n");
        return 1;
    }
    int pico = inicio;
    for (int i = inicio; i < fuerza.xs.size() && fuerza.xs[i] < fuerza.xs[inicio] + 0.3; ++i) {
        if (fuerza.ys[i] > fuerza.ys[pico]) {
            pico = i;
        }
    }
    subClic(fuerza.grafico, fuerza.xs[inicio], fuerza.ys[inicio], Qt::LeftButton);
    subPausa(100);
    subClic(fuerza.grafico, fuerza.xs[pico], fuerza.ys[pico], Qt::RightButton);
    subPausa(300);
    if (!fntGuarda(&principal, salida + QStringLiteral("/historico.png"))) {
        std::fprintf(stderr, "could not save the history screenshot\n");
        return 1;
    }

    // The twitch between the points, then the whole recording, in the "Medidas" window.
    // Punto 1 50 ms before the twitch, Punto 2 once it has relaxed.
    subClic(fuerza.grafico, fuerza.xs[inicio - 10], fuerza.ys[inicio - 10], Qt::LeftButton);
    subPausa(100);
    subClic(fuerza.grafico, fuerza.xs[inicio + 120], fuerza.ys[inicio + 120], Qt::RightButton);
    subPausa(100);
    QString aviso;
    subFijaRespuestaMensaje([&aviso](const PeticionMensaje& peticion) {
        aviso = peticion.texto;
        return QMessageBox::Ok;
    });
    principal.menuHerramientasOpciones_Click(kOpcionMideContraccion);
    principal.menuHerramientasOpciones_Click(kOpcionMideTodas);
    subFijaRespuestaMensaje(nullptr);
    if (!aviso.isEmpty()) {
        std::fprintf(stderr, "measuring said: %s\n", qPrintable(aviso));
        return 1;
    }
    auto* medidas = historico->findChild<frmMedidas*>();
    if (medidas == nullptr) {
        std::fprintf(stderr, "no measurements window\n");
        return 1;
    }
    // Where it places itself: at the foot of the main window, every column showing.
    subPausa(300);
    if (!fntGuarda(&principal, salida + QStringLiteral("/medidas.png"))) {
        std::fprintf(stderr, "could not save the measurements screenshot\n");
        return 1;
    }

    // The report of this page and table, beside the screenshots (the script turns its first sheet
    // into a picture).
    medidas->hide();
    subFijaRespuestaFichero(
        [&salida](const PeticionFichero&) { return salida + QStringLiteral("/informe.pdf"); });
    principal.menuArchivoOpciones_Click(kOpcionInforme);
    subFijaRespuestaFichero(nullptr);
    if (!QFileInfo::exists(salida + QStringLiteral("/informe.pdf"))) {
        std::fprintf(stderr, "the report was not written\n");
        return 1;
    }

    // Zoom: the whole recording with the wheel, then a band about the first tetanus, its force
    // axis fitted to it ("Ajustar Escala").
    {
        const auto rueda = [&](double t, int grados) {
            const int32_t g = historico->grFuerza.lGrafico;
            QWidget* w = kit_inspeccion::widgetGrafico(g);
            const QPointF p = kit_inspeccion::pixelDe(g, t, 0);
            QWheelEvent ev(p, w->mapToGlobal(p), QPoint(), QPoint(0, grados), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &ev);
        };
        rueda(historico->vista().fntInicio(), -120 * 40);
        // The first stimulation mark of 30 Hz or more.
        const auto tetano = std::find_if(marcas.begin(), marcas.end(), [](const auto& m) {
            const QStringList partes = m.strTexto.split(QLatin1Char(' '));
            return partes.size() > 2 && partes[0] == QStringLiteral("Estímulo") &&
                   partes[2] == QStringLiteral("Hz") && partes[1].toInt() >= 30;
        });
        if (tetano != marcas.end()) {
            historico->subMuestraTramo(tetano->dblTiempo - 1.5, tetano->dblTiempo + 4.5);
        }
        principal.menuHerramientasOpciones_Click(kOpcionAjustaEscala);
        subPausa(300);
        if (!fntGuarda(&principal, salida + QStringLiteral("/zoom.png"))) {
            std::fprintf(stderr, "could not save the zoom screenshot\n");
            return 1;
        }
    }

    if (argc > 2) {
        kit_inspeccion::fijaFicheroImpresion(QString::fromLocal8Bit(argv[2]));
        historico->evImprimeMuñeco();
        kit_inspeccion::fijaFicheroImpresion(QString());
    }

    // Close everything and leave.
    subFijaRespuestaMensaje([](const PeticionMensaje&) { return QMessageBox::Yes; });
    principal.subSalirAplicacion();
    placa.terminate();
    placa.waitForFinished(3000);
    for (const char* fichero : {"calibracion.png", "adquisicion.png", "guardar.png", "historico.png",
                                "medidas.png", "zoom.png", "informe.pdf"}) {
        std::printf("%s/%s\n", qPrintable(salida), fichero);
    }
    return 0;
}
