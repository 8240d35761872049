// The history window: shows a saved recording a page of whole seconds at a time, in one to three
// graphs, with two measuring points whose readouts stand in a panel at the right edge. The recording
// (samples, calibration, marks, points, measurements) is its document's; the window shows it and
// its commands change it, and the document goes with the window.
//
// Its parts by file: frm_historico_adquisicion.cpp load, activation, readouts and closing;
// frm_historico_paginacion.cpp paging, properties and the list of marks; frm_historico_dibujo.cpp
// drawing a page; frm_historico_cursores.cpp the measuring cursors; frm_historico_medidas.cpp
// measuring and the "Medidas" window; frm_historico_informe.cpp the report and printing;
// frm_historico_vista.cpp zoom, pan, the overview strip, "Ajustar Escala" and the keyboard. The
// readouts panel and the overview strip are widgets of their own (panel_lecturas.h,
// tira_resumen.h); what is on the screen is a widget-free view (vista_historico.h).
#pragma once

#include "history/paginas.h"
#include "history/panel_lecturas.h"
#include "history/serie_historico.h"
#include "history/tira_resumen.h"
#include "history/vista_historico.h"
#include "widgets/graficos.h"
#include "recording/documento_grabacion.h"
#include "common/frm_ventana_hija.h"

#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class frmMedidas;
class QRubberBand;

class frmHistoricoAdquisicion : public frmVentanaHija {
    Q_OBJECT
public:
    // Size of the window in twips.
    static constexpr int kAnchoTwips = 11820;
    static constexpr int kAltoTwips = 6885;
    // Readout panel: left edge and width in twips.
    static constexpr int kMarcoIzquierdaTwips = 10650;
    static constexpr int kMarcoAnchoTwips = 1155;
    // Right edge of the graphs, as a fraction of the page: they stop short of the readout panel.
    static constexpr double kDerechaGraficos = 0.89;
    // Height of the overview strip over the graphs, in twips: the page of graphs is that much
    // shorter than the window.
    static constexpr int kAltoTiraTwips = 600;
    // Zoom of one notch of the mouse wheel, and of the keys + and -.
    static constexpr double kFactorRueda = 1.25;
    static constexpr double kFactorTeclas = 2.0;

    // Descriptors of one graph of the current page; all 0 while the graph is not on the page.
    struct DescriptoresGrafico {
        int32_t lGrafico = 0;
        int32_t lAreaGrafico = 0;
        int32_t lConjuntoDatos = 0;
        int32_t lEjeX = 0;
        int32_t lEjeY = 0;
        int32_t lCursor1 = 0;
        int32_t lCursor2 = 0;
    };

    // The window takes the document (and with it the recording's buffer, iNumeroVentana).
    explicit frmHistoricoAdquisicion(DocumentoGrabacion* documento, QWidget* parent = nullptr);
    ~frmHistoricoAdquisicion() override;

    Tipo tipoVentana() const override { return Tipo::Historico; }

    DocumentoGrabacion& documento() const { return *documento_; }

    // Set by the opener before the window is shown.
    QString strNombreInternoAdquisicion;
    QString strNombreExternoAdquisicion;
    // The file the recording was read from (the report's name and folder start from it).
    QString strRutaFichero;

    // Set at load.
    int16_t iNumeroSegundosAvanzados = 0;
    double dblValorMinimoFuerza = 0;
    double dblValorMaximoFuerza = 5;
    int32_t lngMuestrasSegundo = kMuestrasSegundoGrabacion;
    int16_t iSegundosPagina = 5;
    bool bCancelaCierre = true;

    // The charting page (0 before the first page and when the kit refused one) and its graphs.
    int32_t lPagina = 0;
    DescriptoresGrafico grFuerza;
    DescriptoresGrafico grAmplitud;
    DescriptoresGrafico grFrecuencia;
    // The page arrays of the current page.
    DatosPagina datosPagina;
    // The "Medidas" window over the document's table, made at the first measurement (null until
    // then and once the student closed it; the rows stay with the document).
    QPointer<frmMedidas> medidas_;
    frmMedidas* fntVentanaMedidas();

    // Colour indices of the data cursors of "Punto 1" and "Punto 2" (the last argument of the
    // kit's data cursor routines): blue, and violet, which stands out on every trace colour (red
    // force, yellow amplitude, green frequency) and from the blue cursor.
    static constexpr int32_t kColorCursor1 = 1;
    static constexpr int32_t kColorCursor2 = 5;

    // Readout panel at the right edge.
    PanelLecturas* frmMarco = nullptr;

    // --- Operations invoked by the main window ---
    void evAtras() override;
    void evAtrasN() override;
    void evDelante() override;
    void evDelanteN() override;
    void evPropiedadesVentana() override;
    void evPreparaImpresora() override;
    void evParametrosImpresion() override;
    void evImprimeMuñeco() override;
    void evListaMarcas() override;
    void evMideContraccion() override;
    void evMideTodas() override;
    void evInformePdf() override;
    void evAjustaEscala() override;
    void subCerrarVentana() override;

    // --- Measuring cursors, from the mouse routines of modManejoCursores ---
    void subCursorPunto1Down(int32_t hwnd, int32_t pGrDesc, int32_t message,
                             int64_t ptMouse) override;
    void subCursorPunto2Down(int32_t hwnd, int32_t pGrDesc, int32_t message,
                             int64_t ptMouse) override;
    void subCursorPunto1Up(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                           int32_t ptMouseY) override;
    void subCursorPunto2Up(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                           int32_t ptMouseY) override;

    // Gathers the current page from the buffer and draws it.
    void subDibujaPagina();
    // Readouts of point i (0 or 1) for the sample the document's point stands on, and the
    // differences.
    void subMuestraLecturas(int16_t i);

    // Whether the load has run (the first time the window is shown).
    bool fntCargada() const { return bCargada; }

    // What is on the screen: its start and span, and the force range.
    const VistaHistorico& vista() const { return vista_; }
    // Shows the stretch between two times, inside the recording, as a band over it does.
    void subMuestraTramo(double dblDesde, double dblHasta);
    // The overview strip over the graphs, and the widget the page of graphs lies on.
    TiraResumen* tiraResumen = nullptr;
    QWidget* zonaPagina = nullptr;
    // The measuring point (0 or 1) the keyboard moves; nothing until 1 or 2 is pressed.
    std::optional<int> fntPuntoTeclado() const { return iPuntoTeclado_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void subCargaVentana();
    void subAvisaActivacion();
    void subCreaPagina(DatosPagina& datos, int32_t lngMuestras);
    void subGraficoFuerza(int32_t lPag, const AreaGrafico& area, const double* pTiempos,
                          const double* pValores, int32_t lngMuestras);
    void subGraficoAmplitud(int32_t lPag, const AreaGrafico& area, const double* pTiempos,
                            const double* pValores, int32_t lngMuestras);
    void subGraficoFrecuencia(int32_t lPag, const AreaGrafico& area, const double* pTiempos,
                              const double* pValores, int32_t lngMuestras);
    // One graph of the page, as the graph definitions give it.
    DescriptoresGrafico fntGrafico(int32_t lPag, const AreaGrafico& area, const double* pTiempos,
                                   const double* pValores, int32_t lngMuestras);
    int32_t fntDibujaEjeTiempo(int32_t G, int32_t P);
    void subCursorDown(int32_t hwnd, int32_t pGrDesc, int32_t message);
    void subCursorUp(int32_t pGrDesc, int iPunto);
    DescriptoresGrafico* fntGraficoDePagina(int32_t pGrDesc);
    void subOlvidaGraficos();
    void subLiberaRecursos();
    // The document still holds its samples, and the window is not closing.
    bool fntAbierta() const;
    // A message with the information icon and an OK button.
    void subAviso(const QString& titulo, const QString& texto);

    // --- The view (frm_historico_vista.cpp) ---
    // The view takes the page and force range fields when they were set from outside it; after a
    // draw the fields tell the view again.
    void subTomaCampos();
    void subEscribeCampos();
    // Draws what the view now holds, with the measuring points that are on it.
    void subRedibujaVista();
    void subMuestraPuntosEnVista();
    // Points gathered for a trace: the force graph's width in pixels.
    int32_t fntPuntosTrazo() const;
    // Time under a pixel of the page's plot.
    double fntTiempoEnPixel(double x) const;
    void subColocaTira();
    void subMarcasEnTira();
    void subMuevePuntoTeclado(int iPasos);
    void subEligePuntoTeclado(int i);
    // Gestures of the mouse on the page's plot.
    bool fntRuedaEnPagina(QWheelEvent* event);
    bool fntRatonEnPagina(QEvent* event);
    void subTerminaGesto();

    VistaHistorico vista_;
    SerieHistorico serie_;
    int16_t iInicioEscrito_ = -1;
    int16_t iSegundosEscritos_ = -1;
    double dblMinimoEscrito_ = 0;
    double dblMaximoEscrito_ = 0;
    bool bCamposEscritos_ = false;
    std::optional<int> iPuntoTeclado_;
    enum class Gesto { Ninguno, Desplaza, Banda };
    Gesto gesto_ = Gesto::Ninguno;
    Qt::MouseButton botonGesto_ = Qt::NoButton;
    QPointer<QWidget> plotGesto_;
    double dblXAgarre_ = 0;
    double dblInicioAgarre_ = 0;
    double dblSegundosPorPixel_ = 0;
    QRubberBand* banda_ = nullptr;
    int32_t lngAnchoTrazado_ = 0;

    DocumentoGrabacion* documento_ = nullptr;
    bool bCargada = false;
};
