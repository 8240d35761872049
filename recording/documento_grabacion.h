// One recording and what the student adds to it, with no window: the buffer that holds its samples,
// its calibration, its marks, the two measuring points and the table of measurements. The windows
// that show a recording (its history window, the "Medidas" window, the report) read it and change it
// through here, and none of them owns it: closing one of them leaves the rest as it was. It lives as
// long as the recording's own window.
#pragma once

#include "recording/calibracion.h"
#include "recording/medidas.h"
#include "recording/tabla_medidas.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class DocumentoGrabacion : public QObject {
    Q_OBJECT
public:
    // A mark of the recording: its sample, the time of that sample and its text.
    struct Marca {
        int32_t lngPosicion = 0;
        double dblTiempo = 0;
        QString strTexto;
    };

    // The recording held by the sample buffer iBuffer, with the calibration and the marks kept
    // beside its samples: forces are measured and shown in the calibration's unit (in volts
    // without one).
    explicit DocumentoGrabacion(int16_t iBuffer, QObject* parent = nullptr);
    // Gives the buffer back, unless subLibera already did.
    ~DocumentoGrabacion() override;

    int16_t fntBuffer() const { return iBuffer_; }
    const std::optional<Calibracion>& calibracion() const { return calibracion_; }
    // The samples are gone (subLibera): nothing more can be measured or read from the buffer. The
    // marks and the table stay.
    bool fntLiberado() const { return bLiberado_; }
    // Gives the buffer back to the sample buffer library (once).
    void subLibera();

    // The marks, in the order of the recording; read again from the buffer by subLeeMarcas.
    const std::vector<Marca>& marcas() const { return marcas_; }
    void subLeeMarcas();

    // The buffer position of the sample point i (0 "Punto 1", 1 "Punto 2") stands on; nothing until
    // it is placed. Placing a point on a sample outside the recording changes nothing; false then.
    std::optional<int32_t> fntPunto(int i) const;
    bool subFijaPunto(int i, int32_t lngPosicion);

    // The table of measurements, and the model a table view shows it through.
    const TablaMedidas& tabla() const { return modelo_->tabla(); }
    ModeloTablaMedidas* modeloMedidas() const { return modelo_; }

    // "Medir Contracción": the contraction between the two points, added to the table when it could
    // be measured. Nothing while a point is missing or the samples are gone.
    std::optional<ResultadoMedida> fntMideEntrePuntos();
    // "Medir Todas": every contraction of the recording; those not yet in the table are added (rows
    // measured by hand stay, and no contraction is listed twice). Nothing when the samples are gone.
    std::optional<MedidasGrabacion> fntMideTodas();

signals:
    void marcasCambiadas();
    void puntoCambiado(int i);
    // Rows were added to or removed from the table.
    void medidasCambiadas();

private:
    int16_t iBuffer_ = 0;
    std::optional<Calibracion> calibracion_;
    bool bLiberado_ = false;
    std::vector<Marca> marcas_;
    std::array<std::optional<int32_t>, 2> puntos_{};
    ModeloTablaMedidas* modelo_ = nullptr;
};
