// The settings of the three guided protocols, with no window: their defaults, their check against
// what the board can do, where they are remembered, and the plan of steps each one runs.
//
// Amplitudes are typed in volts and run as the board's steps (0..255 for 0..24 V, the nearest step);
// frequencies are entries of the board's frequency table (1..58), never anything between them.
#pragma once

#include "protocol/resultado_protocolo.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The board's amplitude range, in volts.
inline constexpr double kAmplitudMaximaVoltios = 24.0;

// The board's amplitude step nearest to a voltage (clamped to 0..255); back to volts with
// fntVoltiosAmplitud.
int16_t fntPasoAmplitud(double dblVoltios);
// The nearest step to dblVoltios that does not stand for more than dblTope volts.
int16_t fntPasoAmplitudHasta(double dblVoltios, double dblTope);
// The frequency (Hz) a table entry really stimulates at, and the entry whose frequency is nearest
// to dblHercios (1..58; the lower one when two are as near).
double fntHerciosFrecuencia(int16_t intFrecuencia);
int16_t fntIndiceFrecuenciaCercana(double dblHercios);

// Recruitment: single twitches at 1 Hz, amplitude from a start value up by a step, up to a top.
struct AjustesReclutamiento {
    double dblInicio = 0.5;  // V
    double dblPaso = 0.5;    // V
    double dblMaxima = kAmplitudMaximaVoltios; // V: the protocol never goes above it
    int iContracciones = 3;  // twitches per step
};

// Summation and tetanus: trains at a ladder of frequencies, at one amplitude, with rest between.
struct AjustesSumacion {
    double dblAmplitud = 20.0;   // V
    double dblDuracionTren = 2;  // s
    double dblDescanso = 5;      // s
    std::vector<int16_t> frecuencias; // table entries, rising
};

// Fatigue: trains at one frequency and amplitude, one every period, until the force falls under a
// share of the first train's or the time runs out.
struct AjustesFatiga {
    int16_t intFrecuencia = 0;   // table entry
    double dblAmplitud = 20.0;   // V
    double dblDuracionTren = 1;  // s
    double dblPeriodo = 2;       // s, from the start of one train to the start of the next
    double dblFraccion = 0.5;    // of the first train's force
    double dblLimite = 180;      // s
};

struct AjustesProtocolo {
    TipoProtocolo tipo = TipoProtocolo::Reclutamiento;
    AjustesReclutamiento reclutamiento;
    AjustesSumacion sumacion;
    AjustesFatiga fatiga;
};

// The settings as a first run has them: 0,5 V up by 0,5 V with 3 twitches; trains of 2 s with 5 s
// of rest at 1, 2, 5, 10, 15, 20, 30, 40 and 50 Hz (the table's nearest entries); trains of 1 s every
// 2 s at 40 Hz until 50 % or 3 min. Needs the board's frequency table (subLlenaTablaDivisores).
AjustesProtocolo fntAjustesPorDefecto();

// What is wrong with a protocol's settings, as the dialog says it, or nothing when they can run.
std::optional<QString> fntValidaAjustes(const AjustesProtocolo& ajustes);

// The settings remembered from the last protocol started (the defaults when none was, or what was
// remembered cannot run), and remembering them.
AjustesProtocolo fntLeeAjustesProtocolo();
bool fntGuardaAjustesProtocolo(const AjustesProtocolo& ajustes);

// One step of a protocol: the stimulation it sets, for how long (the stimulation on), and how long
// the step lasts in all (the rest after it included), in ms.
struct PasoPlan {
    MarcaPaso marca;
    int iEstimuloMs = 0;
    int iDuracionMs = 0;
};

// The step number n (from 1) of a protocol, or nothing past its last possible step. Recruitment
// climbs until its top, summation runs its ladder, fatigue repeats its train (its own rules end it
// sooner). No step stimulates beyond its settings.
std::optional<PasoPlan> fntPasoPlan(const AjustesProtocolo& ajustes, int n);

// The texts of the dialog's frequency list: the table entries 1..58 as the stimulation panel
// writes them ("1 Hz" ... "195 Hz").
QString fntTextoHercios(int16_t intFrecuencia);
