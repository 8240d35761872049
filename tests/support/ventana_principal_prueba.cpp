/*
 * Stands in for the main window in child-window tests: it registers itself as the program's main
 * window, shows children in its MDI area, and records each request as plain data (states, panel
 * texts, releases, port indicator). The board session it holds answers ownership questions, and
 * each recorded state stores the answer given at the moment of the call.
 */
#include "support/ventana_principal_prueba.h"

#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"

#include <QMdiArea>
#include <QMdiSubWindow>

VentanaPrincipalPrueba::VentanaPrincipalPrueba() : area_(new QMdiArea(this)) {
    setCentralWidget(area_);
    resize(1280, 800);
    subFijaVentanaPrincipal(this);
}

VentanaPrincipalPrueba::~VentanaPrincipalPrueba() {
    // Unregisters only when still registered, so a window created later is not cleared.
    if (fntVentanaPrincipal() == this) {
        subFijaVentanaPrincipal(nullptr);
    }
}

void VentanaPrincipalPrueba::subAjustaEstadoAdquisicion(frmVentanaHija* frmVentana,
                                                        int16_t iEstadoAdquisicion) {
    // Ownership and port state are sampled at call time, not when the test reads them.
    llamadas.push_back(
        {frmVentana, iEstadoAdquisicion, sesion.esPropietaria(frmVentana), puerto.PortOpen()});
}

void VentanaPrincipalPrueba::subEscribePanel(int iPanel, const QString& strTexto) {
    // Other panel numbers are ignored; index 0 stays empty.
    if (iPanel >= 1 && iPanel <= 3) {
        paneles[static_cast<std::size_t>(iPanel)] = strTexto;
    }
}

frmVentanaHija* VentanaPrincipalPrueba::fntVentanaActiva() const {
    QMdiSubWindow* sub = area_->currentSubWindow();
    // Null when no sub-window is active or its widget is not a frmVentanaHija.
    return sub ? qobject_cast<frmVentanaHija*>(sub->widget()) : nullptr;
}

void VentanaPrincipalPrueba::subMuestraVentanaHija(frmVentanaHija* frmVentana) {
    QMdiSubWindow* sub = area_->addSubWindow(frmVentana);
    sub->move(0, 0);
    sub->show();
    area_->setActiveSubWindow(sub);
}

void VentanaPrincipalPrueba::activa(frmVentanaHija* ventana) {
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (sub->widget() == ventana) {
            area_->setActiveSubWindow(sub);
        }
    }
}

void VentanaPrincipalPrueba::subLiberaPlaca(frmVentanaHija* frmPropietaria) {
    // Recorded before the session releases it, so the record keeps the order of the calls.
    liberaciones.push_back(frmPropietaria);
    sesion.libera(frmPropietaria);
}
