// What a guided protocol finds, with no window: each step of the protocol measured on the recording
// as it finishes, the curve the steps make (force against the amplitude, the frequency or the time)
// and the figures read off it. A protocol's steps are named by the marks it puts into the recording,
// so the same results are rebuilt from a saved recording (its samples and marks) for the report.
#pragma once

#include "recording/medidas.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

enum class TipoProtocolo { Reclutamiento, SumacionTetanos, Fatiga };

// The protocol's name as the dialog and the result window show it: "Reclutamiento",
// "Sumación y tétanos", "Fatiga".
QString fntNombreProtocolo(TipoProtocolo tipo);

// The mark a step begins with, and what a mark says when it is one:
//   Reclutamiento  "Reclutamiento 4 · 2,0 V"   (step number, amplitude)
//   Sumación       "Tétanos 30 Hz"             (frequency)
//   Fatiga         "Fatiga 12 · 40 Hz · 12,0 V" (train number, frequency, amplitude)
// and the mark that closes the protocol (whether it ran to its end or was stopped):
//   "Fin de protocolo"
// Amplitudes are board steps (0..255) and frequencies entries of the board's frequency table, written
// as the stimulation panel writes them.
struct MarcaPaso {
    TipoProtocolo tipo = TipoProtocolo::Reclutamiento;
    int iNumero = 0; // from 1
    int16_t intFrecuencia = 0;
    int16_t intAmplitud = 0;
};
QString fntTextoMarcaPaso(const MarcaPaso& paso);
// The whole hertz the stimulation panel shows for an entry of the frequency table (0 for entry 0
// or outside the table), and the volts of an amplitude step (24/255 V a step, as the readouts
// compute them).
int fntHerciosTabla(int16_t intFrecuencia);
double fntVoltiosAmplitud(int16_t intAmplitud);
QString fntTextoFinProtocolo();
std::optional<MarcaPaso> fntLeeMarcaPaso(const QString& strTexto);
bool fntEsFinProtocolo(const QString& strTexto);

// One step measured: its value on the curve's axis (V for recruitment, Hz for summation, s from the
// protocol's start for fatigue), the stretch of the recording it covers, and its force in the
// recording's unit.
struct PasoMedido {
    MarcaPaso marca;
    double dblValor = 0;
    int32_t lngInicio = 0; // first sample of the step
    int32_t lngFin = 0;    // one past its last sample
    double dblFuerza = 0;  // largest force above the base (mean of twitches for recruitment)
    std::optional<double> dblMeseta; // plateau above the base of a train
    std::optional<double> dblRizado; // ripple of a train's plateau, as a share of its force
    bool bFusionado = false;         // ripple under 5 % of the force
    int iContracciones = 0;          // recruitment: the twitches measured (3 codes or more)
};

// How a step is measured on its stretch [lngInicio, lngFin) of the recording:
//   recruitment   every twitch whose onset is in the stretch, measured as "Medir Todas" measures
//                 the recording (its rest before it taken from the step before, where there is
//                 one); the force is the mean of their forces above the base, 0 with none. A
//                 twitch that begins within 100 ms of the step's start may answer the setting
//                 before it (a command takes some 50 ms to reach the board): it counts only when
//                 the step has no other.
//   a train       (summation and tetanus, fatigue) the stimulated samples of the stretch (frequency
//                 and amplitude above 0 in the recording) are the train; the base is the mean of
//                 the 20 ms before it, the force the largest sample from its start to 500 ms after
//                 its end less the base, the plateau the mean of its last half less the base, and
//                 the ripple the swing from the lowest to the highest sample of that last half as a
//                 share of the plateau. A stretch with no stimulation has force 0.
// Forces are in the recording's unit (volts without a calibration; differences from the base
// through the calibration's slope alone).

class ResultadoProtocolo : public QObject {
    Q_OBJECT
public:
    explicit ResultadoProtocolo(TipoProtocolo tipo, QObject* parent = nullptr);

    TipoProtocolo tipo() const { return tipo_; }
    const std::vector<PasoMedido>& pasos() const { return pasos_; }
    // The recording's calibration, taken from the signal of the first step measured.
    const std::optional<Calibracion>& calibracion() const { return calibracion_; }

    // Measures the step whose stretch of senal is [lngInicio, lngFin) and adds it to the curve.
    const PasoMedido& subAnadePaso(const SenalGrabacion& senal, const MarcaPaso& marca,
                                   int32_t lngInicio, int32_t lngFin);

    // Recruitment: the twitch force has grown by no more than 5 % over the last three steps.
    bool fntMesetaAlcanzada() const;
    // Recruitment: the lowest amplitude with a twitch, the first of the plateau, and that × 1,2
    // within the board's range (V).
    std::optional<double> fntUmbral() const;
    std::optional<double> fntMaxima() const;
    std::optional<double> fntSupramaxima() const;
    // The amplitude step (0..255) that gives the supramaximal amplitude: the nearest at or above
    // it that the board can be sent (not a reserved byte), at most 255.
    std::optional<int16_t> fntPasoSupramaximo() const;
    // Summation and tetanus: the lowest frequency whose train fuses (Hz).
    std::optional<double> fntFusion() const;
    // Fatigue: the last train's force as a share of the first's; the time (s from the first train)
    // when the force first fell under half of the first; the fatigue index (last / first force).
    std::optional<double> fntFraccionActual() const;
    std::optional<double> fntTiempoMitad() const;
    std::optional<double> fntIndiceFatiga() const;

    // The curve's points (value on the axis, force): every step's force, and the plateau of the
    // trains that have one (none for recruitment).
    std::vector<std::pair<double, double>> fntCurvaFuerza() const;
    std::vector<std::pair<double, double>> fntCurvaMeseta() const;

    // The figures as lines of text ("Umbral: 1,0 V", …) for the result window and the report.
    QStringList fntTextosCifras() const;
    // The curve as a table for the clipboard and the export, in the recording's conventions.
    QString fntTextoTabla(const QString& strSeparador, const QString& strPunto) const;
    // Its titles and cells (numbers with the decimal point given), a row per step.
    QStringList fntTitulosTabla() const;
    QList<QStringList> fntCeldasTabla(const QString& strPunto) const;
    // The export file as the table of measurements writes its own (tabla_medidas.h): empty for a
    // decimal point other than "," or "." or a separator other than ";" or ",".
    QByteArray fntTextoFichero(const QString& strPunto, const QString& strSeparacion) const;
    bool fntExporta(const QString& strRuta, const QString& strPunto,
                    const QString& strSeparacion) const;

    // The curve's axes: "Amplitud (V)", "Frecuencia (Hz)" or "Tiempo (s)"; the force above the
    // base in the recording's unit ("Fuerza sobre base (V)", "Fuerza sobre base (g)").
    QString fntTituloEjeX() const;
    QString fntTituloEjeY() const;

signals:
    void pasoAnadido(int iPaso);

private:
    TipoProtocolo tipo_;
    std::vector<PasoMedido> pasos_;
    std::optional<Calibracion> calibracion_;
};

// The protocols a saved recording holds, rebuilt from its marks: each run of step marks up to
// "Fin de protocolo" (or the next protocol, or the end of the recording) is measured anew.
struct MarcaGrabada {
    int32_t lngPosicion = 0;
    QString strTexto;
};
std::vector<std::unique_ptr<ResultadoProtocolo>> fntResultadosDeGrabacion(
    const SenalGrabacion& senal, const std::vector<MarcaGrabada>& marcas);
