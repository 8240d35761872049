#include "history/frm_historico_adquisicion.h"

#include "widgets/frm_propiedades_aquisicion.h"
#include "charting_kit/charting_kit.h"
#include "widgets/estilos.h"
#include "sample_buffer/sample_buffer.h"
#include "history/lecturas.h"
#include "history/frm_medidas.h"
#include "history/informe.h"
#include "history/lista_marcas.h"
#include "recording/medidas.h"
#include "history/mod_manejo_cursores.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace {

// Status variable the charting kit writes into while pages and graphs are made.
int32_t lEstadoGraficos = 0;

// What tells the three graphs apart.
struct AjustesGrafico {
    const char* nombre; // data set name and value axis title
    double dblMinimo;   // value range
    double dblMaximo;
    double dblCruce;         // value at which the time axis crosses
    double dblEspaciado;     // value tick spacing
    int32_t iColor;          // trace colour index
    int32_t iPuntosEtiqueta; // font size of the value labels
    bool bTitulo;            // the graph carries the page title
};

int fntTwipsAPixeles(int twips, int dpi) {
    return qRound(twips * dpi / 1440.0);
}

QLabel* fntEtiqueta(const QString& texto, const QColor& color, bool negrita, QWidget* padre) {
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setAlignment(Qt::AlignCenter);
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSizeF(9);
    fuente.setBold(negrita);
    etiqueta->setFont(fuente);
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, paleta.color(QPalette::ButtonText));
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    return etiqueta;
}

} // namespace

frmHistoricoAdquisicion::frmHistoricoAdquisicion(QWidget* parent) : frmVentanaHija(parent) {
    subCreaPanelLecturas();
}

frmHistoricoAdquisicion::~frmHistoricoAdquisicion() {
    subLiberaRecursos();
}

void frmHistoricoAdquisicion::subCreaPanelLecturas() {
    frmMarco = new QFrame(this);
    frmMarco->setObjectName(QStringLiteral("frmMarco"));
    auto* columna = new QVBoxLayout(frmMarco);
    columna->setContentsMargins(1, 1, 1, 1);
    columna->setSpacing(2);

    const std::array<QString, 3> titulos = {QStringLiteral("Punto 1"), QStringLiteral("Punto 2"),
                                            QStringLiteral("Diferencia")};
    const std::array<QColor, 3> coloresTitulo = {QColor(Qt::blue), QColor(Qt::red),
                                                 QColor(Qt::black)};
    const std::array<QString, 4> rotulos = {QStringLiteral("Tiempo"), QStringLiteral("Fuerza"),
                                            QStringLiteral("Amplitud"),
                                            QStringLiteral("Frecuencia")};
    const std::array<QColor, 4> colores = {QColor(Qt::white), QColor(Qt::red), QColor(Qt::yellow),
                                           QColor(Qt::green)};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* marco = new QGroupBox(titulos[i], frmMarco);
        marco->setObjectName(QStringLiteral("fraMarco%1").arg(i));
        QFont fuenteTitulo(QStringLiteral("Arial"));
        fuenteTitulo.setPointSizeF(9);
        fuenteTitulo.setBold(true);
        marco->setFont(fuenteTitulo);
        QPalette paleta = marco->palette();
        paleta.setColor(QPalette::WindowText, coloresTitulo[i]);
        marco->setPalette(paleta);
        fraMarco[i] = marco;

        auto* filas = new QVBoxLayout(marco);
        filas->setContentsMargins(2, 2, 2, 2);
        filas->setSpacing(0);
        std::array<QLabel*, 4> valores{};
        for (std::size_t k = 0; k < 4; ++k) {
            auto* rotulo = fntEtiqueta(rotulos[k], colores[k], false, marco);
            rotulo->setObjectName(QStringLiteral("lblEtiqueta"));
            valores[k] = fntEtiqueta(QStringLiteral("0"), colores[k], true, marco);
            filas->addWidget(rotulo);
            filas->addWidget(valores[k]);
        }
        lblTiempo[i] = valores[0];
        lblFuerza[i] = valores[1];
        lblAmplitud[i] = valores[2];
        lblFrecuencia[i] = valores[3];
        lblTiempo[i]->setObjectName(QStringLiteral("lblTiempo%1").arg(i));
        lblFuerza[i]->setObjectName(QStringLiteral("lblFuerza%1").arg(i));
        lblAmplitud[i]->setObjectName(QStringLiteral("lblAmplitud%1").arg(i));
        lblFrecuencia[i]->setObjectName(QStringLiteral("lblFrecuencia%1").arg(i));
        columna->addWidget(marco, 1);
    }

    const int ancho = fntTwipsAPixeles(kAnchoTwips, logicalDpiX());
    const int alto = fntTwipsAPixeles(kAltoTwips, logicalDpiY());
    setFixedSize(ancho, alto);
    frmMarco->setGeometry(fntTwipsAPixeles(kMarcoIzquierdaTwips, logicalDpiX()), 0,
                          fntTwipsAPixeles(kMarcoAnchoTwips, logicalDpiX()), alto);
}

// --- Load, activation, closing ---

void frmHistoricoAdquisicion::showEvent(QShowEvent* event) {
    frmVentanaHija::showEvent(event);
    if (!bCargada) {
        bCargada = true;
        subCargaVentana();
    }
}

void frmHistoricoAdquisicion::subCargaVentana() {
    dblValorMinimoFuerza = 0;
    dblValorMaximoFuerza = 5;
    // A calibrated recording shows its force in its unit.
    subConvierteRangoFuerza(dblValorMinimoFuerza, dblValorMaximoFuerza, std::nullopt, calibracion_);
    iModoGraficos = 0;
    bCancelaCierre = true;
    lngMuestrasSegundo = kMuestrasSegundoGrabacion;
    iSegundosPagina = 5;
    marcas_.clear();
    for (const MarcaBuffer& m : fntLeeMarcasBuffer(iNumeroVentana)) {
        MuestraBuffer muestra;
        fntLeeBufferMuestra(muestra, iNumeroVentana, m.lngPosicion);
        if (muestra.iFinBuffer == 0) {
            marcas_.push_back({m.lngPosicion, muestra.dblTiempo, QString::fromStdString(m.strTexto)});
        }
    }
    setWindowTitle(QStringLiteral("Histórico del Experimento: ") + strNombreExternoAdquisicion +
                   QStringLiteral(" (") + strNombreInternoAdquisicion + QStringLiteral(")"));

    // Fixed single border: no minimise or maximise button on the window that holds it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->setWindowTitle(windowTitle());
        sub->setOption(QMdiSubWindow::RubberBandResize, false);
        sub->move(0, 0);
        sub->adjustSize();
        sub->setFixedSize(sub->size());
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    if (ahora.testFlag(Qt::WindowActive) && !antes.testFlag(Qt::WindowActive)) {
                        subAvisaActivacion();
                    }
                });
    }

    iNumeroSegundosAvanzados = 0;
    subDibujaPagina();
}

bool frmHistoricoAdquisicion::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        subAvisaActivacion();
    }
    return frmVentanaHija::event(event);
}

void frmHistoricoAdquisicion::paintEvent(QPaintEvent* event) {
    // A repaint of a window in the background does not take the menus from the active one.
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal != nullptr && principal->fntVentanaActiva() == this) {
        subAvisaActivacion();
    }
    frmVentanaHija::paintEvent(event);
}

void frmHistoricoAdquisicion::subAvisaActivacion() {
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(this, 0);
        principal->subEscribePanel(3, QString());
    }
}

void frmHistoricoAdquisicion::closeEvent(QCloseEvent* event) {
    if (bCancelaCierre) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmHistoricoAdquisicion::subCerrarVentana() {
    bCancelaCierre = false;
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(nullptr, 0);
    }
    subLiberaRecursos();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->close();
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
        close();
    }
}

void frmHistoricoAdquisicion::subLiberaRecursos() {
    if (medidas_ != nullptr) {
        medidas_->close();
    }
    if (!bBufferLiberado) {
        bBufferLiberado = true;
        fntLiberaBuffer(iNumeroVentana);
    }
    datosPagina.subVacia();
    subOlvidaGraficos();
    if (lPagina != 0) {
        WGClosePage(lPagina);
        lPagina = 0;
    }
}

// --- Paging ---

void frmHistoricoAdquisicion::evAtras() {
    iNumeroSegundosAvanzados = fntPaginaAtras(iNumeroSegundosAvanzados);
    subDibujaPagina();
}

void frmHistoricoAdquisicion::evAtrasN() {
    iNumeroSegundosAvanzados = fntPaginaAtrasN(iNumeroSegundosAvanzados);
    subDibujaPagina();
}

void frmHistoricoAdquisicion::evDelante() {
    iNumeroSegundosAvanzados = fntPaginaDelante(iNumeroSegundosAvanzados);
    subDibujaPagina();
}

void frmHistoricoAdquisicion::evDelanteN() {
    iNumeroSegundosAvanzados = fntPaginaDelanteN(iNumeroSegundosAvanzados);
    subDibujaPagina();
}

void frmHistoricoAdquisicion::evPropiedadesVentana() {
    frmPropiedadesAquisicion propiedades(this);
    propiedades.iModoGrafico = iModoGraficos;
    double minimo = dblMinimoFuerzaDefecto;
    double maximo = dblMaximoFuerzaDefecto;
    subConvierteRangoFuerza(minimo, maximo, std::nullopt, calibracion_);
    propiedades.dblValorMaximoFuerza = maximo;
    propiedades.dblValorMinimoFuerza = minimo;
    propiedades.strUnidadFuerza = fntUnidadFuerza(calibracion_);
    propiedades.iSegundos = iSegundosPagina;
    // The window may have closed, or the program be ending, while the dialog was up.
    if (fntEjecutaModal(propiedades, this).sigue() && propiedades.bSalida) {
        iModoGraficos = propiedades.iModoGrafico;
        dblValorMinimoFuerza = propiedades.dblValorMinimoFuerza;
        dblValorMaximoFuerza = propiedades.dblValorMaximoFuerza;
        iSegundosPagina = propiedades.iSegundos;
        subDibujaPagina();
    }
}

namespace {
// A message with the information icon and an OK button.
void subAviso(QWidget* padre, const QString& titulo, const QString& texto) {
    PeticionMensaje peticion;
    peticion.padre = padre;
    peticion.icono = QMessageBox::Information;
    peticion.titulo = titulo;
    peticion.texto = texto;
    fntMensaje(peticion);
}
} // namespace

void frmHistoricoAdquisicion::evListaMarcas() {
    if (marcas_.empty()) {
        subAviso(this, QStringLiteral("Marcas"), QStringLiteral("Esta grabación no tiene marcas"));
        return;
    }
    QStringList lineas;
    for (const MarcaHistorico& m : marcas_) {
        lineas << fntTextoLectura(Magnitud::Tiempo, m.dblTiempo) + QStringLiteral("  ") +
                      m.strTexto.simplified();
    }
    QPointer<frmHistoricoAdquisicion> yo = this;
    const std::optional<int> elegida = fntEligeMarca(this, lineas);
    // The window may have closed while the list was up.
    if (!yo || !elegida || !bCancelaCierre || *elegida >= static_cast<int>(marcas_.size())) {
        return;
    }
    iNumeroSegundosAvanzados =
        fntPaginaDeTiempo(marcas_[static_cast<std::size_t>(*elegida)].dblTiempo, iSegundosPagina);
    subDibujaPagina();
}

frmMedidas* frmHistoricoAdquisicion::fntVentanaMedidas() {
    if (medidas_ == nullptr) {
        medidas_ = new frmMedidas(strNombreInternoAdquisicion, calibracion_, this);
        // A window of its own that stays over the main window, and goes with this one.
        medidas_->setWindowFlag(Qt::Tool);
        medidas_->setAttribute(Qt::WA_DeleteOnClose);
        medidas_->subFijaMarcas(fntLeeMarcasBuffer(iNumeroVentana));
    }
    medidas_->show();
    medidas_->raise();
    return medidas_;
}

void frmHistoricoAdquisicion::evMideContraccion() {
    if (!bCancelaCierre || bBufferLiberado) {
        return;
    }
    if (!posicionPunto_[0] || !posicionPunto_[1]) {
        subAviso(this, QStringLiteral("Medir Contracción"),
                       QStringLiteral("Coloca Punto 1 (botón izquierdo) antes de la contracción y "
                                      "Punto 2 (botón derecho) después de ella."));
        return;
    }
    const ResultadoMedida resultado =
        fntMideContraccion(iNumeroVentana, *posicionPunto_[0], *posicionPunto_[1]);
    if (!resultado.medida) {
        subAviso(this, QStringLiteral("Medir Contracción"), fntTextoMotivo(resultado.motivo));
        return;
    }
    fntVentanaMedidas()->subAnadeMedida(*resultado.medida);
}

void frmHistoricoAdquisicion::evMideTodas() {
    if (!bCancelaCierre || bBufferLiberado) {
        return;
    }
    const MedidasGrabacion todas = fntMideTodas(iNumeroVentana);
    if (todas.medidas.empty()) {
        subAviso(this, QStringLiteral("Medir Todas"),
                       fntTextoMotivo(todas.motivo.value_or(MotivoSinMedida::NingunaEnGrabacion)));
        return;
    }
    // Measured again, the recording adds only the contractions not yet in the table: rows measured
    // by hand stay, and no contraction is listed twice.
    frmMedidas* ventana = fntVentanaMedidas();
    std::vector<MedidaContraccion> nuevas;
    std::copy_if(todas.medidas.begin(), todas.medidas.end(), std::back_inserter(nuevas),
                 [ventana](const MedidaContraccion& m) {
                     return !ventana->tabla().fntTieneInicio(m.lngPosicion);
                 });
    ventana->subAnadeMedidas(nuevas);
}

namespace {
// The report's line on the force's unit.
QString fntTextoCalibracionInforme(const std::optional<Calibracion>& calibracion) {
    if (!calibracion) {
        return QStringLiteral("Sin calibrar: fuerza en voltios");
    }
    const QLocale locale;
    return QStringLiteral("Calibración: %1 %2 por voltio, %3 %2 a 0 V")
        .arg(locale.toString(calibracion->dblPendiente, 'g', 6), calibracion->strUnidad,
             locale.toString(calibracion->dblOrdenada, 'g', 6));
}
} // namespace

void frmHistoricoAdquisicion::evInformePdf() {
    if (!bCancelaCierre || bBufferLiberado) {
        return;
    }
    const QFileInfo grabacion(strRutaFichero);
    PeticionFichero peticion;
    peticion.padre = this;
    peticion.guardar = true;
    peticion.titulo = QStringLiteral("Informe PDF");
    peticion.carpetaInicial =
        strRutaFichero.isEmpty() ? strDirectorioDatos : grabacion.absolutePath();
    peticion.nombreInicial =
        (strRutaFichero.isEmpty() ? strNombreInternoAdquisicion : grabacion.completeBaseName()) +
        QStringLiteral(" informe.pdf");
    peticion.filtro = QStringLiteral("Informes PDF (*.pdf)");
    QPointer<frmHistoricoAdquisicion> yo = this;
    QString strRuta = fntDialogoFichero(peticion);
    // The window may have closed while the dialog was up.
    if (!yo || strRuta.isEmpty() || !bCancelaCierre || bBufferLiberado) {
        return;
    }
    if (QFileInfo(strRuta).suffix().isEmpty()) {
        strRuta += QStringLiteral(".pdf");
    }
    DatosInforme datos;
    datos.strExperimento = strNombreExternoAdquisicion;
    datos.strFecha = QLocale().toString(fntFechaHoraActual(), QStringLiteral("dd/MM/yyyy HH:mm"));
    datos.strFichero = strRutaFichero.isEmpty() ? strNombreInternoAdquisicion : grabacion.fileName();
    datos.strCalibracion = fntTextoCalibracionInforme(calibracion_);
    datos.lPagina = lPagina;
    if (medidas_ != nullptr) {
        datos.strTitulosTabla = medidas_->tabla().fntTitulos();
        datos.filasTabla = medidas_->tabla().fntCeldas(QLocale().decimalPoint());
    }
    datos.registro = fntRegistroInforme(fntLeeSenal(iNumeroVentana), fntLeeMarcasBuffer(iNumeroVentana),
                                        medidas_ != nullptr ? &medidas_->tabla() : nullptr);
    // On paper every axis of the page says what it measures and in what unit; the screen keeps
    // its own titles.
    const auto titulaEjes = [this](bool bPapel) {
        const std::pair<DescriptoresGrafico*, QString> graficos[] = {
            {&grFuerza, bPapel ? QStringLiteral("Fuerza (%1)").arg(calibracion_
                                                                      ? calibracion_->strUnidad
                                                                      : QStringLiteral("V"))
                               : fntTituloFuerza(calibracion_)},
            {&grAmplitud, bPapel ? QStringLiteral("Amplitud (V)") : QStringLiteral("Amplitud")},
            {&grFrecuencia, bPapel ? QStringLiteral("Frecuencia (Hz)") : QStringLiteral("Frecuencia")}};
        WGSetTextByName(5, QStringLiteral("Arial"), 12, 3);
        for (const auto& [d, titulo] : graficos) {
            if (d->lGrafico != 0) {
                WGTitleAxis(d->lGrafico, d->lAreaGrafico, d->lEjeY, 1, titulo);
                WGTitleAxis(d->lGrafico, d->lAreaGrafico, d->lEjeX, 0,
                            bPapel ? QStringLiteral("Tiempo (s)") : QString());
            }
        }
    };
    titulaEjes(true);
    QString strError;
    const bool bEscrito = fntEscribeInforme(strRuta, datos, &strError);
    titulaEjes(false);
    if (!bEscrito) {
        subMensajeError(this, QStringLiteral("Error: ") + strError);
    }
}

void frmHistoricoAdquisicion::evPreparaImpresora() {
    WGPrinterSetup(this);
}

void frmHistoricoAdquisicion::evParametrosImpresion() {
    WGPrintOptionsDlg();
}

void frmHistoricoAdquisicion::evImprimeMuñeco() {
    WGPrintPage(lPagina);
}

void frmHistoricoAdquisicion::subOlvidaGraficos() {
    grFuerza = {};
    grAmplitud = {};
    grFrecuencia = {};
}

void frmHistoricoAdquisicion::subDibujaPagina() {
    // The kit copies the data sets, so the arrays may be gathered anew while the old page is
    // still open; the old page is closed before anything is drawn.
    subOlvidaGraficos();
    WGClosePage(lPagina);
    lPagina = 0;
    const int32_t lngMuestras =
        fntReunePagina(datosPagina, iNumeroVentana, iNumeroSegundosAvanzados, iSegundosPagina,
                       lngMuestrasSegundo, iModoGraficos);
    if (calibracion_) {
        for (int32_t k = 0; k < lngMuestras; ++k) {
            double& fuerza = datosPagina.dblFuerzas[static_cast<std::size_t>(k)];
            fuerza = calibracion_->fntAUnidad(fuerza);
        }
    }
    subCreaPagina(datosPagina, lngMuestras);
}

void frmHistoricoAdquisicion::subCreaPagina(DatosPagina& datos, int32_t lngMuestras) {
    try {
        lPagina = WGCreatePage(strNombreInternoAdquisicion, this, strNombreInternoAdquisicion,
                               QStringLiteral("PageMenu"), 7, 8, 0x52000000, 1, 0, 0, 0, 0,
                               &lEstadoGraficos);
        if (lPagina == 0) {
            return;
        }
        for (const AreaGrafico& area : fntAreasModo(iModoGraficos)) {
            switch (area.tipo) {
            case TipoGrafico::Fuerza:
                subGraficoFuerza(lPagina, area, datos.dblTiempos.data(), datos.dblFuerzas.data(),
                                 lngMuestras);
                break;
            case TipoGrafico::Amplitud:
                subGraficoAmplitud(lPagina, area, datos.dblTiempos.data(),
                                   datos.dblAmplitudes.data(), lngMuestras);
                break;
            case TipoGrafico::Frecuencia:
                subGraficoFrecuencia(lPagina, area, datos.dblTiempos.data(),
                                     datos.dblFrecuencias.data(), lngMuestras);
                break;
            }
        }
        // The marks inside the page's seconds, on every graph; their text on the force graph.
        const double inicio = iNumeroSegundosAvanzados;
        const double fin = inicio + iSegundosPagina;
        for (const MarcaHistorico& m : marcas_) {
            if (m.dblTiempo >= inicio && m.dblTiempo <= fin) {
                for (const DescriptoresGrafico* g : {&grFuerza, &grAmplitud, &grFrecuencia}) {
                    if (g->lGrafico != 0) {
                        WGAddMark(g->lGrafico, m.dblTiempo, m.strTexto, g == &grFuerza);
                    }
                }
            }
        }
        WGUpdatePage(lPagina);
        // The readouts stand over the right edge of the page, beside the graphs.
        frmMarco->raise();
    } catch (const std::exception&) {
        subMensajeError(this, QStringLiteral("Error: Error al iniciar el motor de los gráficos"));
        // The program cannot go on without its graphs. It ends as a system end does: the board at
        // rest and every recording written first. The pages go with their windows.
        subTerminaPorFalloGraficos();
    }
}

namespace {

// One graph of a history page; returns its descriptors. Throws when the kit cannot make it.
frmHistoricoAdquisicion::DescriptoresGrafico
fntDibujaGrafico(int32_t lPag, const AreaGrafico& area, const AjustesGrafico& ajustes,
                 const double* pTiempos, const double* pValores, int32_t lngMuestras,
                 double dblInicio, double dblFin,
                 const std::function<int32_t(int32_t, int32_t)>& ejeTiempo) {
    frmHistoricoAdquisicion::DescriptoresGrafico d;
    const QString nombre = QString::fromUtf8(ajustes.nombre);
    d.lGrafico = WGCreateGraph(lPag, area.x1, area.y1, area.x2, area.y2, 7, 4, 1, &lEstadoGraficos,
                               &d.lAreaGrafico);
    if (d.lGrafico == 0) {
        throw std::runtime_error("graph refused");
    }
    const int32_t G = d.lGrafico;
    const int32_t P = d.lAreaGrafico;
    d.lConjuntoDatos = WGDefineDataSetVB(nombre, pTiempos, pValores, lngMuestras);
    WGSetPlotArea(G, P, 0.05, 0.1, 0.97, 0.9, 0);
    WGScalePlotArea(G, dblInicio, ajustes.dblMinimo, dblFin, ajustes.dblMaximo);
    WGSetXYIntercepts(G, dblInicio, ajustes.dblCruce);
    d.lEjeX = ejeTiempo(G, P);
    d.lEjeY = WGDrawYAxis(G, P, ajustes.dblEspaciado, 4, 3);
    WGSetTextByName(5, QStringLiteral("Arial"), 12, 3);
    WGTitleAxis(G, P, d.lEjeY, 1, nombre);
    WGSetLineStyle(G, P, 0, 1, ajustes.iColor);
    WGLinePlot(G, P, d.lConjuntoDatos, 0, 0);
    WGSetTextByName(5, QStringLiteral("Arial"), 9, 3);
    WGLabelAxis(G, P, d.lEjeX, 0, 3, 0, 0, QString());
    if (ajustes.iPuntosEtiqueta != 9) {
        WGSetTextByName(5, QStringLiteral("Arial"), ajustes.iPuntosEtiqueta, 3);
    }
    WGLabelAxis(G, P, d.lEjeY, 1, 0, 0, 0, QString());
    if (ajustes.bTitulo) {
        WGSetTextByName(2, QStringLiteral("Arial"), 12, 3);
        WGTitleGraph(G, P, QStringLiteral("Fuerza de Contracción"));
    }
    WGSetLineStyle(G, P, 2, 1, 15);
    WGDrawGrid(G, d.lEjeY, 0);

    // Measuring cursors: left button for "Punto 1", right button for "Punto 2".
    WGSetProcessMouseEventFlag(true);
    WGSetMouseEventAction(G, kWmLButtonDown, 6, subEventoPunto1Down);
    WGSetMouseEventAction(G, kWmLButtonUp, 6, subEventoPunto1Up);
    WGSetMouseEventAction(G, kWmRButtonDown, 6, subEventoPunto2Down);
    WGSetMouseEventAction(G, kWmRButtonUp, 6, subEventoPunto2Up);
    constexpr int32_t c1 = frmHistoricoAdquisicion::kColorCursor1;
    constexpr int32_t c2 = frmHistoricoAdquisicion::kColorCursor2;
    WGSetDataCursor(G, P, 2, d.lEjeX, d.lEjeY, 12, 2, 0, c1);
    d.lCursor1 = WGSetDataCursorVB(G, P, 2, kWmRButtonUp, 2, d.lEjeX, d.lEjeY, 12, 2, 0, c1);
    WGSetDataCursor(G, P, 2, d.lEjeX, d.lEjeY, 12, 2, 0, c2);
    d.lCursor2 = WGSetDataCursorVB(G, P, 2, kWmRButtonUp, 2, d.lEjeX, d.lEjeY, 12, 2, 0, c2);
    return d;
}

} // namespace

void frmHistoricoAdquisicion::subGraficoFuerza(int32_t lPag, const AreaGrafico& area,
                                               const double* pTiempos, const double* pValores,
                                               int32_t lngMuestras) {
    const QByteArray nombre = fntTituloFuerza(calibracion_).toUtf8();
    const AjustesGrafico ajustes{nombre.constData(),
                                 dblValorMinimoFuerza,
                                 dblValorMaximoFuerza,
                                 dblValorMinimoFuerza,
                                 fntMarcasFuerza(dblValorMinimoFuerza, dblValorMaximoFuerza,
                                                 calibracion_),
                                 12,
                                 9,
                                 true};
    grFuerza =
        fntDibujaGrafico(lPag, area, ajustes, pTiempos, pValores, lngMuestras,
                         iNumeroSegundosAvanzados, iNumeroSegundosAvanzados + iSegundosPagina,
                         [this](int32_t G, int32_t P) { return fntDibujaEjeTiempo(G, P); });
}

void frmHistoricoAdquisicion::subGraficoAmplitud(int32_t lPag, const AreaGrafico& area,
                                                 const double* pTiempos, const double* pValores,
                                                 int32_t lngMuestras) {
    const AjustesGrafico ajustes{"Amplitud", 0, 24, 0, 4, 14, 9, false};
    grAmplitud =
        fntDibujaGrafico(lPag, area, ajustes, pTiempos, pValores, lngMuestras,
                         iNumeroSegundosAvanzados, iNumeroSegundosAvanzados + iSegundosPagina,
                         [this](int32_t G, int32_t P) { return fntDibujaEjeTiempo(G, P); });
}

void frmHistoricoAdquisicion::subGraficoFrecuencia(int32_t lPag, const AreaGrafico& area,
                                                   const double* pTiempos, const double* pValores,
                                                   int32_t lngMuestras) {
    const AjustesGrafico ajustes{"Frecuencia", 0, 200, 0, 50, 10, 8, false};
    grFrecuencia =
        fntDibujaGrafico(lPag, area, ajustes, pTiempos, pValores, lngMuestras,
                         iNumeroSegundosAvanzados, iNumeroSegundosAvanzados + iSegundosPagina,
                         [this](int32_t G, int32_t P) { return fntDibujaEjeTiempo(G, P); });
}

int32_t frmHistoricoAdquisicion::fntDibujaEjeTiempo(int32_t G, int32_t P) {
    WGSetLineStyle(G, P, 0, 1, 15);
    return WGDrawXAxis(G, P, fntEspaciadoTiempo(iSegundosPagina), 5, 3);
}

// --- Measuring cursors ---

frmHistoricoAdquisicion::DescriptoresGrafico*
frmHistoricoAdquisicion::fntGraficoDePagina(int32_t pGrDesc) {
    if (lPagina == 0 || pGrDesc == 0) {
        return nullptr;
    }
    for (DescriptoresGrafico* g : {&grFuerza, &grAmplitud, &grFrecuencia}) {
        if (g->lGrafico == pGrDesc) {
            return g;
        }
    }
    return nullptr;
}

void frmHistoricoAdquisicion::subCursorDown(int32_t hwnd, int32_t pGrDesc, int32_t message) {
    const DescriptoresGrafico* grafico = fntGraficoDePagina(pGrDesc);
    if (grafico == nullptr) {
        return;
    }
    WGSetXCursorParams(0, 8);
    WGStartXCursor(hwnd, grafico->lEjeX, grafico->lEjeY, message, 9, 0);
}

void frmHistoricoAdquisicion::subCursorUp(int32_t pGrDesc, int iPunto) {
    const DescriptoresGrafico* grafico = fntGraficoDePagina(pGrDesc);
    if (grafico == nullptr) {
        return;
    }
    double x = 0;
    double y = 0;
    WGGetMousePos(pGrDesc, grafico->lEjeX, grafico->lEjeY, &x, &y);
    double dblTiempo = 0;
    double dblValor = 0;
    int32_t iIndice1 = 0; // the trace: the graph has one
    int32_t iIndice2 = 0; // the point of the trace, which is the page's sample of that index
    // No trace point near the mouse (an empty page, or a click beyond the data): the cursor and
    // the readouts stay as they were.
    if (WGGetNearestPointNormalized(pGrDesc, x, y, 5, &dblTiempo, &dblValor, &iIndice1,
                                    &iIndice2) == 0) {
        return;
    }
    const std::optional<int32_t> posicion = datosPagina.fntPosicion(iIndice2);
    if (!posicion) {
        return;
    }
    const auto cursor = [iPunto](const DescriptoresGrafico& g) {
        return iPunto == 1 ? g.lCursor1 : g.lCursor2;
    };
    WGMoveDataCursor(pGrDesc, cursor(*grafico), dblTiempo, dblValor, -1);
    for (const DescriptoresGrafico* otro : {&grFuerza, &grAmplitud, &grFrecuencia}) {
        if (otro != grafico && otro->lGrafico != 0) {
            WGMoveDataCursor(otro->lGrafico, cursor(*otro), -1.0, -1.0, -1);
        }
    }
    // The readouts come from the very sample the cursor marks, also where the recording's times
    // restart and another sample has the same time.
    subMuestraLecturas(*posicion, static_cast<int16_t>(iPunto - 1));
}

void frmHistoricoAdquisicion::subCursorPunto1Down(int32_t hwnd, int32_t pGrDesc, int32_t message,
                                                  int64_t ptMouse) {
    (void)ptMouse;
    subCursorDown(hwnd, pGrDesc, message);
}

void frmHistoricoAdquisicion::subCursorPunto2Down(int32_t hwnd, int32_t pGrDesc, int32_t message,
                                                  int64_t ptMouse) {
    (void)ptMouse;
    subCursorDown(hwnd, pGrDesc, message);
}

void frmHistoricoAdquisicion::subCursorPunto1Up(int32_t hwnd, int32_t pGrDesc, int32_t message,
                                                int32_t ptMouseX, int32_t ptMouseY) {
    (void)hwnd, (void)message, (void)ptMouseX, (void)ptMouseY;
    subCursorUp(pGrDesc, 1);
}

void frmHistoricoAdquisicion::subCursorPunto2Up(int32_t hwnd, int32_t pGrDesc, int32_t message,
                                                int32_t ptMouseX, int32_t ptMouseY) {
    (void)hwnd, (void)message, (void)ptMouseX, (void)ptMouseY;
    subCursorUp(pGrDesc, 2);
}

void frmHistoricoAdquisicion::subMuestraLecturas(int32_t lngPosicion, int16_t i) {
    if (i < 0 || i > 1) {
        return;
    }
    MuestraBuffer muestra;
    fntLeeBufferMuestra(muestra, iNumeroVentana, lngPosicion);
    if (muestra.iFinBuffer != 0) {
        return;
    }
    const auto k = static_cast<std::size_t>(i);
    posicionPunto_[k] = lngPosicion;
    const QLocale locale;
    lblTiempo[k]->setText(fntTextoLectura(Magnitud::Tiempo, muestra.dblTiempo, locale));
    const double fuerza =
        calibracion_ ? calibracion_->fntAUnidad(muestra.dblFuerza) : muestra.dblFuerza;
    lblFuerza[k]->setText(fntTextoLectura(Magnitud::Fuerza, fuerza, locale, calibracion_));
    lblAmplitud[k]->setText(fntTextoLectura(Magnitud::Amplitud, muestra.dblAmplitud, locale));
    lblFrecuencia[k]->setText(fntTextoLectura(Magnitud::Frecuencia, muestra.dblFrecuencia, locale));

    const std::array<std::pair<Magnitud, const std::array<QLabel*, 3>*>, 4> filas = {{
        {Magnitud::Tiempo, &lblTiempo},
        {Magnitud::Fuerza, &lblFuerza},
        {Magnitud::Amplitud, &lblAmplitud},
        {Magnitud::Frecuencia, &lblFrecuencia},
    }};
    for (const auto& [magnitud, etiquetas] : filas) {
        (*etiquetas)[2]->setText(fntTextoDiferencia(magnitud, (*etiquetas)[1]->text(),
                                                    (*etiquetas)[0]->text(), locale, calibracion_));
    }
}
