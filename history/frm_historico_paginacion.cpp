// The history window's paging, its properties and the list of its recording's marks.
#include "history/frm_historico_adquisicion.h"

#include "history/lecturas.h"
#include "history/lista_marcas.h"
#include "widgets/frm_propiedades_aquisicion.h"
#include "common/dialogos.h"
#include "common/mod_global.h"

#include <QPointer>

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
    subConvierteRangoFuerza(minimo, maximo, std::nullopt, documento_->calibracion());
    propiedades.dblValorMaximoFuerza = maximo;
    propiedades.dblValorMinimoFuerza = minimo;
    propiedades.strUnidadFuerza = fntUnidadFuerza(documento_->calibracion());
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

void frmHistoricoAdquisicion::subAviso(const QString& titulo, const QString& texto) {
    PeticionMensaje peticion;
    peticion.padre = this;
    peticion.icono = QMessageBox::Information;
    peticion.titulo = titulo;
    peticion.texto = texto;
    fntMensaje(peticion);
}

// --- The list of marks ---

void frmHistoricoAdquisicion::evListaMarcas() {
    const std::vector<DocumentoGrabacion::Marca>& marcas = documento_->marcas();
    if (marcas.empty()) {
        subAviso(QStringLiteral("Marcas"), QStringLiteral("Esta grabación no tiene marcas"));
        return;
    }
    QStringList lineas;
    for (const DocumentoGrabacion::Marca& m : marcas) {
        lineas << fntTextoLectura(Magnitud::Tiempo, m.dblTiempo) + QStringLiteral("  ") +
                      m.strTexto.simplified();
    }
    QPointer<frmHistoricoAdquisicion> yo = this;
    const std::optional<int> elegida = fntEligeMarca(this, lineas);
    // The window may have closed while the list was up: its marks are read again.
    if (!yo || !elegida || !bCancelaCierre ||
        *elegida >= static_cast<int>(documento_->marcas().size())) {
        return;
    }
    const double dblTiempo = documento_->marcas()[static_cast<std::size_t>(*elegida)].dblTiempo;
    iNumeroSegundosAvanzados = fntPaginaDeTiempo(dblTiempo, iSegundosPagina);
    subDibujaPagina();
}

