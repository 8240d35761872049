/*
 * Builds command frames for the board and hands them to a serial control's frame output, plus a
 * millisecond wait that keeps the event loop running. The amplitude, frequency and rest helpers
 * all go through subEnviaOrdenes, which turns optional commands into frames with fntTramasDe.
 */
#include "support/ordenes_placa.h"

#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void subEnviaCaracter(SerialControl& mscPuerto, const QByteArray& strCaracter) {
    // left(1) keeps only the first byte, so a longer argument is cut short.
    mscPuerto.OutputTramas({strCaracter.left(1)});
}

void subEnviaTrama(SerialControl& mscPuerto, const QByteArray& strCaracter1,
                   const QByteArray& strCaracter2, const QByteArray& strCaracter3) {
    const QByteArray grupo = strCaracter1.left(1) + strCaracter2.left(1) + strCaracter3.left(1);
    // Each character is cut to one byte and the group is repeated three times, so A, B, C is sent
    // as "ABCABCABC" in a single frame.
    mscPuerto.OutputTramas({grupo + grupo + grupo});
}

void subEnviaOrdenes(SerialControl& mscPuerto, const QList<std::optional<QByteArray>>& ordenes,
                     SerialControl::FinTramas fin) {
    mscPuerto.OutputTramas(fntTramasDe(ordenes), std::move(fin));
}

void subFijaAmplitud(int16_t intAmplitud, SerialControl& mscPuerto) {
    subEnviaOrdenes(mscPuerto, {fntTramaAmplitud(intAmplitud)});
}

void subFijaFrecuencia(int16_t intDivisor, SerialControl& mscPuerto) {
    subEnviaOrdenes(mscPuerto, {fntTramaFrecuencia(intDivisor)});
}

void subFrecuenciaReposo(SerialControl& mscPuerto) {
    subFijaFrecuencia(intTablaDivisores[1], mscPuerto);
}

void subAmplitudCero(SerialControl& mscPuerto) {
    subFijaAmplitud(0, mscPuerto);
}

void subSecuenciaReposo(SerialControl& mscPuerto) {
    subEnviaOrdenes(mscPuerto, fntOrdenesReposo());
}

void subEspera(int32_t& lngMilisegundos) {
    const uint32_t inicio = fntRelojMilisegundos();
    const auto transcurrido = [inicio] {
        // The clock is an unsigned 32-bit count; subtracting before widening keeps the elapsed
        // time right across a wraparound.
        return static_cast<int64_t>(fntRelojMilisegundos() - inicio);
    };
    // Yield at least once, also for a wait of 0 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (transcurrido() < lngMilisegundos) {
        QEventLoop bucle;
        QTimer temporizador;
        temporizador.setSingleShot(true);
        temporizador.setTimerType(Qt::PreciseTimer);
        QObject::connect(&temporizador, &QTimer::timeout, &bucle, &QEventLoop::quit);
        // Each pass arms a precise single-shot timer for the time still left and blocks in a local
        // loop until it fires. The while condition checks again in case the loop returns early.
        temporizador.start(static_cast<int>(lngMilisegundos - transcurrido()));
        bucle.exec();
    }
}
