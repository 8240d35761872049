/*
 * Holds one recording's buffer handle and the state built on it: it reads the calibration and the
 * marks from the buffer and sends measurements into the table model. The calibration is read in
 * the initialiser list before the model is created, since the model is built from it; calibracion_
 * is declared before modelo_, so it is ready in time. bLiberado_ guards every buffer read, so
 * after subLibera the marks, points and table keep what they held. Signals report changes to
 * marks, points and table rows.
 */
#include "recording/documento_grabacion.h"

#include "recording/calibracion_fuerza.h"
#include "sample_buffer/sample_buffer.h"

#include <algorithm>
#include <iterator>

DocumentoGrabacion::DocumentoGrabacion(int16_t iBuffer, QObject* parent)
    : QObject(parent), iBuffer_(iBuffer),
      calibracion_(fntCalibracionDeBuffer(fntLeeCalibracionBuffer(iBuffer))),
      modelo_(new ModeloTablaMedidas(calibracion_, this)) {
    // Row insertions and row removals are both forwarded as medidasCambiadas; other model changes
    // are not.
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(modelo_, senal, this, &DocumentoGrabacion::medidasCambiadas);
    }
    subLeeMarcas();
}

DocumentoGrabacion::~DocumentoGrabacion() {
    // The flag in subLibera keeps the buffer from being given back a second time when it was
    // already released.
    subLibera();
}

void DocumentoGrabacion::subLibera() {
    if (!bLiberado_) {
        bLiberado_ = true;
        fntLiberaBuffer(iBuffer_);
    }
}

void DocumentoGrabacion::subLeeMarcas() {
    if (bLiberado_) {
        return;
    }
    // The model receives every mark, but marcas_ keeps only those whose sample the buffer still
    // returns (iFinBuffer 0).
    std::vector<MarcaBuffer> enBuffer = fntLeeMarcasBuffer(iBuffer_);
    marcas_.clear();
    for (const MarcaBuffer& m : enBuffer) {
        MuestraBuffer muestra;
        fntLeeBufferMuestra(muestra, iBuffer_, m.lngPosicion);
        if (muestra.iFinBuffer == 0) {
            marcas_.push_back({m.lngPosicion, muestra.dblTiempo, QString::fromStdString(m.strTexto)});
        }
    }
    // The table's rows show the mark they fall under.
    modelo_->subFijaMarcas(std::move(enBuffer));
    emit marcasCambiadas();
}

std::optional<int32_t> DocumentoGrabacion::fntPunto(int i) const {
    // Any index other than 0 or 1 gives nothing instead of reading outside the array.
    return i == 0 || i == 1 ? puntos_[std::size_t(i)] : std::nullopt;
}

bool DocumentoGrabacion::subFijaPunto(int i, int32_t lngPosicion) {
    if ((i != 0 && i != 1) || bLiberado_) {
        return false;
    }
    MuestraBuffer muestra;
    fntLeeBufferMuestra(muestra, iBuffer_, lngPosicion);
    // A nonzero iFinBuffer means the position is past the recording, so the point stays where it
    // was.
    if (muestra.iFinBuffer != 0) {
        return false;
    }
    puntos_[std::size_t(i)] = lngPosicion;
    emit puntoCambiado(i);
    return true;
}

std::optional<ResultadoMedida> DocumentoGrabacion::fntMideEntrePuntos() {
    if (bLiberado_ || !puntos_[0] || !puntos_[1]) {
        return std::nullopt;
    }
    // The result is returned even without a measure, so the caller can show the reason.
    ResultadoMedida resultado = fntMideContraccion(iBuffer_, *puntos_[0], *puntos_[1]);
    if (resultado.medida) {
        modelo_->subAnadeMedidas({*resultado.medida});
    }
    return resultado;
}

std::optional<MedidasGrabacion> DocumentoGrabacion::fntMideTodas() {
    if (bLiberado_) {
        return std::nullopt;
    }
    MedidasGrabacion todas = ::fntMideTodas(iBuffer_);
    std::vector<MedidaContraccion> nuevas;
    // Filtering on the start position keeps a contraction already in the table from being added
    // twice. The returned value still lists every contraction found.
    std::copy_if(todas.medidas.begin(), todas.medidas.end(), std::back_inserter(nuevas),
                 [this](const MedidaContraccion& m) { return !tabla().fntTieneInicio(m.lngPosicion); });
    modelo_->subAnadeMedidas(nuevas);
    return todas;
}
