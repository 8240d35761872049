#include "acquisition/frm_adquisicion.h"

#include "acquisition/estados_adquisicion.h"
#include "widgets/estilos.h"
#include "recording/formatos.h"
#include "acquisition/frm_calibracion.h"
#include "widgets/frm_formato_grabacion.h"
#include "acquisition/frm_inicio_simulacion.h"
#include "acquisition/tira_adquisicion.h"
#include "widgets/frm_propiedades_aquisicion.h"
#include "widgets/graficos.h"
#include "charting_kit/charting_kit.h"
#include "sample_buffer/sample_buffer.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"
#include "stimulator/mod_control_pic.h"
#include "stimulator/serial_control.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <functional>

namespace {
// Status of the charting kit, shared by every acquisition window.
int32_t lEstadoGraficos = 0;

// Right edge of the graphs, as a fraction of the page: the strip beyond it is the stimulation
// panel's.
constexpr double kDerechaGraficos = 0.904;
constexpr int32_t kCerosDesplazamiento[3] = {0, 0, 0};
// The force readout shows the mean of this much of the signal.
constexpr uint32_t kVentanaLecturaMs = 250;
constexpr int32_t kUnosDesplazamiento[3] = {1, 1, 1};
} // namespace

frmAdquisicion::frmAdquisicion(QWidget* parent) : frmVentanaHija(parent) {
    setObjectName(QStringLiteral("frmAdquisicion"));
    subConstruyeControles();
    subCarga();
}

frmAdquisicion::~frmAdquisicion() {
    // A window destroyed without its close operation still gives back what it holds.
    if (!bCerrada) {
        subLiberaGraficos();
        fntLiberaBuffer(iNumeroVentana);
    }
}

// --- Construction and load ---

void frmAdquisicion::subConstruyeControles() {
    const auto t = [this](double twips) { return fntTwipsAPixeles(twips, this); };
    // The graphs and the stimulation panel above, the strip of the force readout and the comment
    // across the whole width under them.
    constexpr int kAltoGraficos = 6915;
    setFixedSize(t(11850), t(kAltoGraficos + kAltoTira));

    // The chart page fills this area; the panel at its right stays above the page.
    areaGraficos = new QWidget(this);
    areaGraficos->setObjectName(QStringLiteral("areaGraficos"));
    areaGraficos->setGeometry(0, 0, t(11850), t(kAltoGraficos));

    fraMArco0 = new QFrame(this);
    fraMArco0->setObjectName(QStringLiteral("fraMArco0"));
    fraMArco0->setGeometry(t(10770), 0, t(1065), t(6885));

    const QFont fuente = fntFuenteArial(9.75, true);
    const auto marco = [&](const QString& titulo, const QString& nombre, int arriba) {
        auto* caja = new QGroupBox(titulo, fraMArco0);
        caja->setObjectName(nombre);
        caja->setFont(fuente);
        caja->setGeometry(t(30), t(arriba), t(1005), t(3390));
        return caja;
    };
    // Frequency at the top, amplitude below it, each the whole half of the panel.
    fraMArco2 = marco(QStringLiteral("Frec."), QStringLiteral("fraMArco2"), 30);
    fraMArco1 = marco(QStringLiteral("Amp."), QStringLiteral("fraMArco1"), 3465);

    const auto barra = [&](QGroupBox* caja, const QString& nombre, int maximo, int valor) {
        auto* vsc = new QScrollBar(Qt::Vertical, caja);
        vsc->setObjectName(nombre);
        vsc->setRange(0, maximo);
        subFijaAjusteBarra(vsc, valor);
        vsc->setSingleStep(1);
        vsc->setPageStep(1);
        // Highest value at the top: moving the thumb up raises the value, and so does every other
        // way of moving it.
        subBarraConMaximoArriba(vsc);
        // One change when the thumb is released, not one per pixel dragged.
        vsc->setTracking(false);
        vsc->setEnabled(false);
        vsc->setGeometry(t(315), t(330), t(375), t(2520));
        return vsc;
    };
    vscFrecuencia = barra(fraMArco2, QStringLiteral("vscFrecuencia"), kNumeroDivisores - 1, 1);
    vscAmplitud = barra(fraMArco1, QStringLiteral("vscAmplitud"), 255, 0);

    const auto lectura = [&](QWidget* caja, const QString& nombre, const QString& texto,
                             const QColor& fondo) {
        QLabel* etiqueta = fntEtiquetaLectura(caja, nombre, texto, fondo);
        etiqueta->setGeometry(t(75), t(2940), t(855), t(330));
        return etiqueta;
    };
    // The readouts start from what the bars stand for, written as every later change writes them.
    lblFrecuencia = lectura(fraMArco2, QStringLiteral("lblFrecuencia"), fntTextoFrecuencia(0),
                            QColor(0x00, 0xFF, 0x00));
    lblAmplitud = lectura(fraMArco1, QStringLiteral("lblAmplitud"), fntTextoAmplitud(0),
                          QColor(0xFF, 0xFF, 0x00));

    // The strip: the force readout and the comment box.
    fraTira = new TiraAdquisicion(this);
    fraTira->setGeometry(0, t(kAltoGraficos), t(11850), t(kAltoTira));
    lblFuerza = fraTira->lblFuerza;
    txtComentario = fraTira->txtComentario;
    connect(txtComentario, &QLineEdit::returnPressed, this, &frmAdquisicion::txtComentario_Enter);

    tmrLectura = new QTimer(this);
    tmrLectura->setObjectName(QStringLiteral("tmrLectura"));
    tmrLectura->setInterval(200);
    connect(tmrLectura, &QTimer::timeout, this, &frmAdquisicion::tmrLectura_Timer);
    tmrLectura->start();

    tmrSegundo = new QTimer(this);
    tmrSegundo->setObjectName(QStringLiteral("tmrSegundo"));
    tmrSegundo->setInterval(1000);
    connect(tmrSegundo, &QTimer::timeout, this, &frmAdquisicion::tmrSegundo_Timer);
    connect(vscAmplitud, &QScrollBar::valueChanged, this, &frmAdquisicion::vscAmplitud_Change);
    connect(vscFrecuencia, &QScrollBar::valueChanged, this, &frmAdquisicion::vscFrecuencia_Change);
}

void frmAdquisicion::subCarga() {
    // 1. Force range; one reading of the date and time for every text below. A rig calibrated
    // on the board's port gives the range in its unit from the start.
    dblFuerzaMinima = 0;
    dblFuerzaMaxima = 5;
    calibracion_ = fntLeeCalibracionPuerto(intPuertoSerie);
    subConvierteRangoFuerza(dblFuerzaMinima, dblFuerzaMaxima, std::nullopt, calibracion_);
    subAjustaAnchoLecturaFuerza();
    const QDateTime ahora = fntFechaHoraActual();
    // 2.
    tmrSegundo->stop();
    iSegundosTranscurridos = 0;
    iEscalaTemporal = 5;
    dblPeriodoMuestreo = 1.0 / 200.0;
    bCancelaCierre = true;
    // 3.-6.
    strDirectorioExperimento = strDirectorioDatos;
    strExperimento = fntTextoExperimento(ahora);
    strFicheroExperimento = fntNombreFicheroExperimento(ahora);
    setWindowTitle(fntTituloExperimento(strExperimento, strFicheroExperimento));
    // 7.
    move(0, 0);
    // 8.
    iModoGraficos = 0;
    lngTamanoBuffer = 60000;
    iEstadoAdquisicion = kEstadoReposo;
    intValorAmplitud = 0;
    intValorFrecuencia = 0;
    // 9.
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subEscribePanel(1, QStringLiteral("T. E.: 00:00"));
        principal->subEscribePanel(2, QStringLiteral("M/sg: 000"));
        principal->subEscribePanel(3, QStringLiteral("Libre: 100%"));
    }
    // 10.
    lngNumeroMuestras = 0;
    subHabilitaBarras(false);
}

void frmAdquisicion::subReservaBuffer() {
    if (fntReservaBuffer(iNumeroVentana, lngTamanoBuffer, 200) == 1) {
        subMensajeError(this,
                        QStringLiteral("Error: No es posible reservar memoria para grabación"));
    }
}

// --- Set-up and live graphs ---

int16_t frmAdquisicion::intAjustaParametrosSimulacion() {
    OperacionEnCurso operacion(this);
    frmInicioSimulacion dialogo(this);
    dialogo.strFichero = strFicheroExperimento;
    dialogo.strDirectorio = strDirectorioExperimento;
    dialogo.intSegundos = iEscalaTemporal;
    dialogo.intModoGrafico = iModoGraficos;
    dialogo.dblValorMaximoFuerza = dblFuerzaMaxima;
    dialogo.dblValorMinimoFuerza = dblFuerzaMinima;
    dialogo.strUnidadFuerza = fntUnidadFuerza(calibracion_);
    if (!fntEjecutaModal(dialogo, this).sigue() || bCerrada) {
        return 1;
    }
    if (dialogo.intSalida == 0 && (dialogo.strDirectorio != strDirectorioExperimento ||
                                   dialogo.strFichero != strFicheroExperimento)) {
        strDirectorioExperimento = dialogo.strDirectorio;
        strFicheroExperimento = dialogo.strFichero;
        strExperimento = fntTextoExperimento(fntFechaHoraActual());
        setWindowTitle(fntTituloExperimento(strExperimento, strFicheroExperimento));
    }
    if (dialogo.intSalida == 0) {
        iEscalaTemporal = dialogo.intSegundos;
        iModoGraficos = dialogo.intModoGrafico;
        dblFuerzaMaxima = dialogo.dblValorMaximoFuerza;
        dblFuerzaMinima = dialogo.dblValorMinimoFuerza;
        if (lPagina != 0) {
            subLiberaGraficos();
        }
        subAjustaVentanaAdquisicion();
    }
    return dialogo.intSalida;
}

void frmAdquisicion::subAjustaVentanaAdquisicion() {
    try {
        lPagina = WGCreatePage(strFicheroExperimento, areaGraficos, strFicheroExperimento,
                               QStringLiteral("PageMenu"), 7, 8, 0x52000000, 1, 0, 0, 0, 0,
                               &lEstadoGraficos);
        if (lPagina == 0) {
            return;
        }
        for (const AreaGrafico& area : fntAreasModo(iModoGraficos, kDerechaGraficos)) {
            double x1 = area.x1, y1 = area.y1, x2 = area.x2, y2 = area.y2;
            switch (area.tipo) {
            case TipoGrafico::Fuerza:
                subGraficoFuerza(lPagina, x1, y1, x2, y2);
                break;
            case TipoGrafico::Amplitud:
                subGraficoAmplitud(lPagina, x1, y1, x2, y2);
                break;
            case TipoGrafico::Frecuencia:
                subGraficoFrecuencia(lPagina, x1, y1, x2, y2);
                break;
            }
        }
        WGUpdatePage(lPagina);
        subColocaPagina();
    } catch (const std::exception&) {
        subMensajeError(this, QStringLiteral("Error: Error al iniciar el motor de los gráficos"));
        // The program cannot go on without its graphs. It ends as a system end does: the board at
        // rest and every recording written first. The pages go with their windows.
        subTerminaPorFalloGraficos();
    }
}

void frmAdquisicion::subColocaPagina() {
    // The page fills the area of the graphs; the stimulation panel stays above it, at the right.
    fraMArco0->raise();
}

namespace {
// Builds one live graph; returns its graph, data set and scroll object.
struct GraficoCreado {
    int32_t lGrafico = 0;
    int32_t lConjuntoDatos = 0;
    int32_t lDesplazamiento = 0;
};
} // namespace

int32_t frmAdquisicion::fntDibujaEjeTiempo(int32_t lGrafico) {
    WGSetTextByName(2, QStringLiteral("Arial"), 10, 3);
    if (iEscalaTemporal > 60) {
        return 0;
    }
    return WRDrawTimeAxis(lGrafico, fntEspaciadoTiempo(iEscalaTemporal), 5, 3, 1, 0);
}

namespace {
GraficoCreado fntCreaGrafico(int32_t lPagina, double x1, double y1, double x2, double y2,
                             const DefinicionGrafico& ajustes, int16_t iEscalaTemporal,
                             double dblPeriodoMuestreo, int32_t& lDesplazamientoFuerza,
                             bool bEsFuerza, const std::function<int32_t(int32_t)>& ejeTiempo) {
    GraficoCreado creado;
    const QString titulo = ajustes.strTitulo;
    // The scroll graph's colour triple: the trace's colour first.
    const int32_t colores[3] = {ajustes.iColor, 10, 14};
    int32_t lAreaGrafico = 0;
    const int32_t g =
        WGCreateGraph(lPagina, x1, y1, x2, y2, 7, 4, 1, &lEstadoGraficos, &lAreaGrafico);
    creado.lGrafico = g;
    WGSetPlotArea(g, lAreaGrafico, 0.06, 0.1, 0.97, 0.9, 0);
    WGScalePlotArea(g, 0, ajustes.dblMinimo, iEscalaTemporal, ajustes.dblMaximo);
    WGSetXYIntercepts(g, 0, ajustes.dblCruce);
    creado.lConjuntoDatos = WRDefineDynDataSet(QStringLiteral("Canal1"), 1, titulo, QString(), 0);
    WGSetLineStyle(g, lAreaGrafico, 0, 1, 15);
    const int32_t eje = ejeTiempo(g);
    const int32_t ejeY = WGDrawYAxis(g, lAreaGrafico, ajustes.dblMarcas, 4, 3);
    WGSetLineStyle(g, lAreaGrafico, 2, 1, 15);
    WRDynGrid(g, ejeY, 0, 1);
    WGSetTextByName(5, QStringLiteral("Arial"), 12, 3);
    WGTitleAxis(g, lAreaGrafico, ejeY, 1, titulo);
    WGSetTextByName(5, QStringLiteral("Arial"), 9, 3);
    WGLabelAxis(g, lAreaGrafico, ejeY, 1, 0, 0, 0, QString());
    WGSetTextByName(5, QStringLiteral("Arial"), 10, 3);
    const int32_t etiquetas =
        WRLabelTimeAxis(g, eje, 0, 4, 0, 1, 0, 0, 0.0, 0, QStringLiteral("LL"));
    creado.lDesplazamiento =
        WRSetScrollGraph(g, creado.lConjuntoDatos, dblPeriodoMuestreo, 0.5, 1, 0,
                         &kCerosDesplazamiento[0], &kUnosDesplazamiento[0], &colores[0]);
    if (bEsFuerza) {
        lDesplazamientoFuerza = creado.lDesplazamiento;
    }
    WGSetTextByName(2, QStringLiteral("Arial"), 12, 3);
    WRStartTimeLabelsUpdate(g, etiquetas, lDesplazamientoFuerza);
    return creado;
}
} // namespace

void frmAdquisicion::subGraficoFuerza(int32_t lPagina_, double& x1, double& y1, double& x2,
                                      double& y2) {
    const DefinicionGrafico ajustes =
        fntDefinicionGrafico(TipoGrafico::Fuerza, dblFuerzaMinima, dblFuerzaMaxima, calibracion_);
    const GraficoCreado g =
        fntCreaGrafico(lPagina_, x1, y1, x2, y2, ajustes, iEscalaTemporal, dblPeriodoMuestreo,
                       lDesplazamientoFuerza, true,
                       [this](int32_t grafico) { return fntDibujaEjeTiempo(grafico); });
    lGraficoFuerza = g.lGrafico;
    lConjuntoDatosFuerza = g.lConjuntoDatos;
}

void frmAdquisicion::subGraficoAmplitud(int32_t lPagina_, double& x1, double& y1, double& x2,
                                        double& y2) {
    const DefinicionGrafico ajustes =
        fntDefinicionGrafico(TipoGrafico::Amplitud, dblFuerzaMinima, dblFuerzaMaxima, calibracion_);
    const GraficoCreado g =
        fntCreaGrafico(lPagina_, x1, y1, x2, y2, ajustes, iEscalaTemporal, dblPeriodoMuestreo,
                       lDesplazamientoFuerza, false,
                       [this](int32_t grafico) { return fntDibujaEjeTiempo(grafico); });
    lGraficoAmplitud = g.lGrafico;
    lConjuntoDatosAmplitud = g.lConjuntoDatos;
    lDesplazamientoAmplitud = g.lDesplazamiento;
}

void frmAdquisicion::subGraficoFrecuencia(int32_t lPagina_, double& x1, double& y1, double& x2,
                                          double& y2) {
    const DefinicionGrafico ajustes = fntDefinicionGrafico(TipoGrafico::Frecuencia, dblFuerzaMinima,
                                                           dblFuerzaMaxima, calibracion_);
    const GraficoCreado g =
        fntCreaGrafico(lPagina_, x1, y1, x2, y2, ajustes, iEscalaTemporal, dblPeriodoMuestreo,
                       lDesplazamientoFuerza, false,
                       [this](int32_t grafico) { return fntDibujaEjeTiempo(grafico); });
    lGraficoFrecuencia = g.lGrafico;
    lConjuntoDatosFrecuencia = g.lConjuntoDatos;
    lDesplazamientoFrecuencia = g.lDesplazamiento;
}

void frmAdquisicion::subLiberaGraficos() {
    // Data sets, then graphs (force, frequency, amplitude), then the page.
    WRFreeDynDataSet(lConjuntoDatosFuerza);
    if (lConjuntoDatosFrecuencia != 0) {
        WRFreeDynDataSet(lConjuntoDatosFrecuencia);
    }
    if (lConjuntoDatosAmplitud != 0) {
        WRFreeDynDataSet(lConjuntoDatosAmplitud);
    }
    WRDeleteRTGraph(lGraficoFuerza);
    if (lGraficoFrecuencia != 0) {
        WRDeleteRTGraph(lGraficoFrecuencia);
    }
    if (lGraficoAmplitud != 0) {
        WRDeleteRTGraph(lGraficoAmplitud);
    }
    WGClosePage(lPagina);
    lPagina = 0;
    lGraficoFuerza = lGraficoAmplitud = lGraficoFrecuencia = 0;
    lConjuntoDatosFuerza = lConjuntoDatosAmplitud = lConjuntoDatosFrecuencia = 0;
    lDesplazamientoFuerza = lDesplazamientoAmplitud = lDesplazamientoFrecuencia = 0;
}

void frmAdquisicion::evPropiedadesVentana() {
    OperacionEnCurso operacion(this);
    frmPropiedadesAquisicion dialogo(this);
    dialogo.iSegundos = iEscalaTemporal;
    dialogo.iModoGrafico = iModoGraficos;
    dialogo.dblValorMaximoFuerza = dblFuerzaMaxima;
    dialogo.dblValorMinimoFuerza = dblFuerzaMinima;
    dialogo.strUnidadFuerza = fntUnidadFuerza(calibracion_);
    if (!fntEjecutaModal(dialogo, this).sigue() || bCerrada || !dialogo.bSalida) {
        return;
    }
    iEscalaTemporal = dialogo.iSegundos;
    iModoGraficos = dialogo.iModoGrafico;
    dblPeriodoMuestreo = 1.0 / 200.0;
    dblFuerzaMaxima = dialogo.dblValorMaximoFuerza;
    dblFuerzaMinima = dialogo.dblValorMinimoFuerza;
    subLiberaGraficos();
    subAjustaVentanaAdquisicion();
}

// --- Force calibration ---

void frmAdquisicion::evCalibraFuerza() {
    // One calibration dialog at a time, whichever way the command came.
    if (bCalibrando_) {
        return;
    }
    bCalibrando_ = true;
    const auto fin = qScopeGuard([this] { bCalibrando_ = false; });
    OperacionEnCurso operacion(this);
    QPointer<frmAdquisicion> yo = this;
    // "Tomar" reads this window's samples as they are at that moment; the window may have
    // stopped, or gone, by then.
    const auto fuente = [yo]() -> std::optional<MuestrasRecientes::Media> {
        if (!yo || yo->bCerrada || !yo->bPropiedad() ||
            (yo->iEstadoAdquisicion != kEstadoEnMarcha &&
             yo->iEstadoAdquisicion != kEstadoGrabando)) {
            return std::nullopt;
        }
        return yo->muestrasRecientes_.fntMediaUltimoSegundo(fntRelojMilisegundos());
    };
    frmCalibracion dialogo(fuente, calibracion_, this);
    if (!fntEjecutaModal(dialogo, this).sigue() || bCerrada ||
        dialogo.resultado() == frmCalibracion::Resultado::Cancelada) {
        return;
    }
    const std::optional<Calibracion> nueva =
        dialogo.resultado() == frmCalibracion::Resultado::Aplicada
            ? std::optional<Calibracion>(dialogo.calibracion())
            : std::nullopt;
    // The rig's: every new experiment on this port starts with it.
    if (!fntGuardaCalibracionPuerto(intPuertoSerie, nueva)) {
        subMensajeError(this, QStringLiteral("Error: No es posible guardar la calibración para "
                                             "los próximos experimentos"));
    }
    subAplicaCalibracion(nueva);
}

void frmAdquisicion::subAplicaCalibracion(const std::optional<Calibracion>& calibracion) {
    const std::optional<Calibracion> anterior = calibracion_;
    subConvierteRangoFuerza(dblFuerzaMinima, dblFuerzaMaxima, anterior, calibracion);
    calibracion_ = calibracion;
    subAjustaAnchoLecturaFuerza();
    // The force graph keeps what it shows, and its time, while the experiment goes on: its samples
    // are drawn again in the new unit (a straight line from the old one).
    if (lGraficoFuerza != 0) {
        const double ordenada = fntConvierteFuerza(0, anterior, calibracion_);
        const double factor = fntConvierteFuerza(1, anterior, calibracion_) - ordenada;
        WRReexpressScrollGraph(lGraficoFuerza, factor, ordenada, dblFuerzaMinima, dblFuerzaMaxima,
                               fntMarcasFuerza(dblFuerzaMinima, dblFuerzaMaxima, calibracion_),
                               fntTituloFuerza(calibracion_));
    }
    tmrLectura_Timer();
}

void frmAdquisicion::subAjustaAnchoLecturaFuerza() {
    subAnchoParaTextos(lblFuerza, fntTextosExtremosFuerza(calibracion_) << lblFuerza->text(),
                       fntTwipsAPixeles(855, this));
}

void frmAdquisicion::tmrLectura_Timer() {
    if (bCerrada) {
        return;
    }
    // A stimulation change that has settled gets its mark.
    if (const auto marca = marcasEstimulo_.fntMarcaDebida(fntRelojMilisegundos())) {
        subColocaMarca(marca->strTexto, marca->lngMuestra, marca->lngPosicionGrabacion);
    }
    const std::optional<MuestrasRecientes::Media> media =
        muestrasRecientes_.fntMedia(fntRelojMilisegundos(), kVentanaLecturaMs);
    if (!media) {
        return; // the last value stays while nothing arrives
    }
    const QString texto = fntTextoFuerza(media->dblVoltios, calibracion_);
    if (lblFuerza->text() != texto) {
        lblFuerza->setText(texto);
    }
}

// --- Marks ---

void frmAdquisicion::evAnadeMarca() {
    if (bCerrada || !txtComentario->isEnabled()) {
        return;
    }
    txtComentario->setFocus(Qt::ShortcutFocusReason);
    txtComentario->selectAll();
}

void frmAdquisicion::subNotaCambioEstimulo() {
    const bool bGrabando = iEstadoAdquisicion == kEstadoGrabando;
    marcasEstimulo_.subCambio(intValorFrecuencia, intValorAmplitud, lngNumeroMuestras,
                              fntRelojMilisegundos(),
                              bGrabando ? fntLeePunteroEscritura(iNumeroVentana) : -1);
}

void frmAdquisicion::txtComentario_Enter() {
    const QString texto = txtComentario->text().simplified();
    if (bCerrada || texto.isEmpty() || !fntRecibeMuestras(iEstadoAdquisicion)) {
        return;
    }
    // On the newest sample (or, before the first, on the first to come).
    int32_t posicion = -1;
    if (iEstadoAdquisicion == kEstadoGrabando) {
        posicion = std::max(0, fntLeePunteroEscritura(iNumeroVentana) - 1);
    }
    subColocaMarca(texto, lngNumeroMuestras - 1, posicion);
    txtComentario->clear();
}

void frmAdquisicion::subColocaMarca(const QString& strTexto, int64_t lngMuestra,
                                    int32_t lngPosicionGrabacion) {
    if (lngPosicionGrabacion >= 0 &&
        fntAnadeMarcaBuffer(iNumeroVentana, lngPosicionGrabacion, strTexto.toStdString()) == 0) {
        bGrabacionPendiente = true;
    }
    // On every live graph, as far back as the sample it marks; the text on the force graph.
    const auto atras = static_cast<int32_t>(
        std::clamp<int64_t>(lngNumeroMuestras - 1 - lngMuestra, 0, lngTamanoBuffer));
    for (int32_t grafico : {lGraficoFuerza, lGraficoAmplitud, lGraficoFrecuencia}) {
        if (grafico != 0) {
            WRAddMark(grafico, strTexto, grafico == lGraficoFuerza, atras);
        }
    }
}

// --- Activation and repaint ---

bool frmAdquisicion::event(QEvent* evento) {
    switch (evento->type()) {
    case QEvent::ParentChange:
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Fixed single border: no minimise or maximise button.
            if (!sub->isVisible()) {
                sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            }
            connect(sub, &QMdiSubWindow::aboutToActivate, this,
                    &frmAdquisicion::subRefrescaDisponibilidad, Qt::UniqueConnection);
        }
        break;
    case QEvent::WindowActivate:
        subRefrescaDisponibilidad();
        break;
    default:
        break;
    }
    return frmVentanaHija::event(evento);
}

void frmAdquisicion::showEvent(QShowEvent* evento) {
    frmVentanaHija::showEvent(evento);
}

void frmAdquisicion::paintEvent(QPaintEvent* evento) {
    frmVentanaHija::paintEvent(evento);
    // A repaint of a window in the background does not take the menus from the active one.
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal != nullptr && principal->fntVentanaActiva() == this) {
        subRefrescaDisponibilidad();
    }
}
