// The history window's paging, its properties and the list of its recording's marks.
#include "history/frm_historico_adquisicion.h"

#include "history/lecturas.h"
#include "history/lista_marcas.h"
#include "widgets/frm_propiedades_aquisicion.h"
#include "common/dialogos.h"
#include "common/mod_global.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

// --- Paging ---
// A page of whole seconds pages as it always has: back 1 s or 5 s (never before 0), forward 1 s
// or 5 s. Any other view moves by a fifth of its span or by its span, inside the recording.

void frmHistoricoAdquisicion::evAtras() {
    subTomaCampos();
    if (!vista_.fntEsPagina()) {
        vista_.subDesplaza(-vista_.fntSpan() / 5);
        subRedibujaVista();
        return;
    }
    iNumeroSegundosAvanzados = fntPaginaAtras(iNumeroSegundosAvanzados);
    vista_.subFijaPagina(iNumeroSegundosAvanzados, iSegundosPagina);
    subDibujaPagina();
}

void frmHistoricoAdquisicion::evAtrasN() {
    subTomaCampos();
    if (!vista_.fntEsPagina()) {
        vista_.subDesplaza(-vista_.fntSpan());
        subRedibujaVista();
        return;
    }
    iNumeroSegundosAvanzados = fntPaginaAtrasN(iNumeroSegundosAvanzados);
    vista_.subFijaPagina(iNumeroSegundosAvanzados, iSegundosPagina);
    subDibujaPagina();
}

void frmHistoricoAdquisicion::evDelante() {
    subTomaCampos();
    if (!vista_.fntEsPagina()) {
        vista_.subDesplaza(vista_.fntSpan() / 5);
        subRedibujaVista();
        return;
    }
    iNumeroSegundosAvanzados = fntPaginaDelante(iNumeroSegundosAvanzados);
    vista_.subFijaPagina(iNumeroSegundosAvanzados, iSegundosPagina);
    subDibujaPagina();
}

void frmHistoricoAdquisicion::evDelanteN() {
    subTomaCampos();
    if (!vista_.fntEsPagina()) {
        vista_.subDesplaza(vista_.fntSpan());
        subRedibujaVista();
        return;
    }
    iNumeroSegundosAvanzados = fntPaginaDelanteN(iNumeroSegundosAvanzados);
    vista_.subFijaPagina(iNumeroSegundosAvanzados, iSegundosPagina);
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
    subTomaCampos();
    // A zoomed span is offered as the nearest whole seconds the dialog has.
    propiedades.iSegundos = static_cast<int16_t>(std::clamp<long>(
        std::lround(vista_.fntSpan()), 1, VistaHistorico::kSegundosPaginaMaximo));
    // The window may have closed, or the program be ending, while the dialog was up.
    if (fntEjecutaModal(propiedades, this).sigue() && propiedades.bSalida) {
        iModoGraficos = propiedades.iModoGrafico;
        dblValorMinimoFuerza = propiedades.dblValorMinimoFuerza;
        dblValorMaximoFuerza = propiedades.dblValorMaximoFuerza;
        iSegundosPagina = propiedades.iSegundos;
        // A page of those seconds from the whole second the view starts in, the range as typed.
        vista_.subFijaPagina(iNumeroSegundosAvanzados, iSegundosPagina);
        vista_.subFijaFuerza(dblValorMinimoFuerza, dblValorMaximoFuerza);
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
    subTomaCampos();
    if (!vista_.fntEsPagina()) {
        vista_.subCentra(dblTiempo);
        subRedibujaVista();
        return;
    }
    iNumeroSegundosAvanzados = fntPaginaDeTiempo(dblTiempo, iSegundosPagina);
    vista_.subFijaPagina(iNumeroSegundosAvanzados, iSegundosPagina);
    subDibujaPagina();
}

