// The history window's measuring commands: "Medir Contracción" between the two points, "Medir
// Todas", and the "Medidas" window that shows the document's table.
#include "history/frm_historico_adquisicion.h"

#include "history/frm_medidas.h"
#include "recording/medidas.h"

frmMedidas* frmHistoricoAdquisicion::fntVentanaMedidas() {
    if (medidas_ == nullptr) {
        medidas_ = new frmMedidas(strNombreInternoAdquisicion, documento_->modeloMedidas(), this);
        // A window of its own that stays over the main window, and goes with this one; closed, it
        // goes, and the next measurement shows the same rows in a new one.
        medidas_->setWindowFlag(Qt::Tool);
        medidas_->setAttribute(Qt::WA_DeleteOnClose);
    }
    medidas_->show();
    medidas_->raise();
    return medidas_;
}

void frmHistoricoAdquisicion::evMideContraccion() {
    if (!fntAbierta()) {
        return;
    }
    const std::optional<ResultadoMedida> resultado = documento_->fntMideEntrePuntos();
    if (!resultado) {
        subAviso(QStringLiteral("Medir Contracción"),
                 QStringLiteral("Coloca Punto 1 (botón izquierdo) antes de la contracción y "
                                "Punto 2 (botón derecho) después de ella."));
        return;
    }
    if (!resultado->medida) {
        subAviso(QStringLiteral("Medir Contracción"), fntTextoMotivo(resultado->motivo));
        return;
    }
    fntVentanaMedidas();
}

void frmHistoricoAdquisicion::evMideTodas() {
    if (!fntAbierta()) {
        return;
    }
    const std::optional<MedidasGrabacion> todas = documento_->fntMideTodas();
    if (!todas) {
        return;
    }
    if (todas->medidas.empty()) {
        subAviso(QStringLiteral("Medir Todas"),
                 fntTextoMotivo(todas->motivo.value_or(MotivoSinMedida::NingunaEnGrabacion)));
        return;
    }
    fntVentanaMedidas();
}
