// A stand-in main window for tests of the child windows: a real QMainWindow with an MDI area, a
// real serial control, and a record of what the children asked of it.
#pragma once

#include "common/ventana_principal.h"
#include "stimulator/sesion_placa.h"
#include "support/acceso_sesion.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <vector>

class QMdiArea;

class VentanaPrincipalPrueba : public QMainWindow, public IVentanaPrincipal {
public:
    struct LlamadaDisponibilidad {
        frmVentanaHija* ventana;
        int16_t estado;
        bool propiedad;
        bool puertoAbierto;
    };

    // Registers itself as the program's main window; unregisters when destroyed.
    VentanaPrincipalPrueba();
    ~VentanaPrincipalPrueba() override;

    // Recorded with whether the window owns the board (the session's answer) and the port is open.
    void subAjustaEstadoAdquisicion(frmVentanaHija* frmVentana,
                                    int16_t iEstadoAdquisicion) override;
    SesionPlaca& fntSesionPlaca() override { return sesion; }
    const SesionPlaca& fntSesionPlaca() const override { return sesion; }
    void subEscribePanel(int iPanel, const QString& strTexto) override;
    frmVentanaHija* fntVentanaActiva() const override;
    void subMuestraVentanaHija(frmVentanaHija* frmVentana) override;
    void subIndicadoresPuerto(int16_t intPuerto) override { indicadorPuerto = intPuerto; }
    QWidget* fntWidget() override { return this; }
    // As the real main window: the owner stops receiving, the rest sequence is queued and the port
    // closes once it is out.
    void subLiberaPlaca(frmVentanaHija* frmPropietaria) override;
    // Only counted: the program does not end.
    void subTerminaPorFallo() override { ++terminacionesPorFallo; }

    // Activates the given child (as a click on it would).
    void activa(frmVentanaHija* ventana);
    QMdiArea* area() const { return area_; }

    SesionPlaca sesion;
    SerialControl& puerto = AccesoSesionPlaca::puerto(sesion);
    std::array<QString, 4> paneles; // index 1..3
    std::vector<LlamadaDisponibilidad> llamadas;
    int16_t indicadorPuerto = 0;
    std::vector<frmVentanaHija*> liberaciones;
    int terminacionesPorFallo = 0;

private:
    QMdiArea* area_;
};
