// A stand-in child window for the main window's tests and benchmark: it records every operation
// the main window invokes on it (in one log shared by all stand-ins of a test) and the samples it
// is given, and closes itself the way the real children do (only through subCerrarVentana).
#pragma once

#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "common/dialogos.h"
#include "common/ventana_principal.h"
#include "stimulator/sesion_placa.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

struct MuestraRecibida {
    double fuerza;
    double frecuencia;
    double amplitud;
};

class VentanaHijaPrueba : public frmVentanaHija {
public:
    // The log is shared by all the stand-ins of a test: "N:operation", N the window's name.
    VentanaHijaPrueba(Tipo tipo, QString nombre, std::shared_ptr<QStringList> registro)
        : tipo_(tipo), nombre_(std::move(nombre)), registro_(std::move(registro)) {
        setWindowTitle(nombre_);
        setMinimumSize(320, 200);
    }

    Tipo tipoVentana() const override { return tipo_; }

    void evPreparaImpresora() override { anota("evPreparaImpresora"); }
    void evParametrosImpresion() override { anota("evParametrosImpresion"); }
    void evImprimeMuñeco() override { anota("evImprimeMuñeco"); }
    void evGrabaHistorico() override { anota("evGrabaHistorico"); }
    void evPropiedadesVentana() override { anota("evPropiedadesVentana"); }
    // The states move as a real acquisition window's do (start and record take the board, finish
    // lets go of it), without graphs, bars or buffer.
    void evInciaAdquisicion() override {
        anota("evInciaAdquisicion");
        puertoAbiertoEnLlamadas.push_back(puertoAbierto ? puertoAbierto() : false);
        toma(1);
    }
    void evDetieneAdquisicion() override {
        anota("evDetieneAdquisicion");
        iEstadoAdquisicion = 2;
    }
    void evParaAdquisicion() override {
        anota("evParaAdquisicion");
        iEstadoAdquisicion = 3;
        if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
            principal->subLiberaPlaca(this);
        }
    }
    int16_t intGrabaInciaAdquisicion() override {
        anota("intGrabaInciaAdquisicion");
        puertoAbiertoEnLlamadas.push_back(puertoAbierto ? puertoAbierto() : false);
        if (resultadosGraba.empty()) {
            toma(4);
            return 0;
        }
        const int16_t r = resultadosGraba.front();
        resultadosGraba.pop_front();
        if (r == 0) {
            toma(4);
        }
        return r;
    }
    void subSueltaPlaca() override {
        anota("subSueltaPlaca");
        if (iEstadoAdquisicion != 0) {
            iEstadoAdquisicion = 3;
        }
        if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
            principal->subLiberaPlaca(this);
        }
    }
    void evAtrasN() override { anota("evAtrasN"); }
    void evAtras() override { anota("evAtras"); }
    void evDelante() override { anota("evDelante"); }
    void evDelanteN() override { anota("evDelanteN"); }
    bool blnEstaEnPausa() override {
        anota("blnEstaEnPausa");
        return iEstadoAdquisicion == 2;
    }
    void subReservaBuffer() override { anota("subReservaBuffer"); }
    int16_t intAjustaParametrosSimulacion() override {
        anota("intAjustaParametrosSimulacion");
        if (alAjustar) {
            alAjustar();
        }
        return resultadoAjuste;
    }
    void subCerrarVentana() override {
        anota("subCerrarVentana");
        cerrando_ = true;
        if (IVentanaPrincipal* principal = fntVentanaPrincipal(); principal && esAdquisicion()) {
            principal->subLiberaPlaca(this);
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->close();
        } else {
            deleteLater();
        }
    }
    void evPintaValores(double& dblFuerza, double& dblFrecuencia, double& dblAmplitud) override {
        ++profundidad_;
        profundidadMaxima = std::max(profundidadMaxima, profundidad_);
        muestras.push_back({dblFuerza, dblFrecuencia, dblAmplitud});
        if (alPintar) {
            alPintar();
        }
        --profundidad_;
    }

    QString nombre() const { return nombre_; }

    std::deque<int16_t> resultadosGraba; // results of intGrabaInciaAdquisicion, 0 once empty
    int16_t resultadoAjuste = 0;         // result of intAjustaParametrosSimulacion
    std::function<void()> alAjustar;     // runs inside intAjustaParametrosSimulacion
    std::function<bool()> puertoAbierto; // asked at every start and record call
    std::vector<bool> puertoAbiertoEnLlamadas;
    std::vector<MuestraRecibida> muestras;
    std::function<void()> alPintar; // runs inside evPintaValores
    int profundidadMaxima = 0;

protected:
    void closeEvent(QCloseEvent* evento) override {
        // Only its own close operation closes it.
        if (cerrando_) {
            evento->accept();
        } else {
            evento->ignore();
        }
    }

private:
    void anota(const char* operacion) { registro_->append(nombre_ + ":" + operacion); }
    // As the real window: the board is taken through the session (the port opened) first; when
    // it cannot be had nothing changes.
    void toma(int16_t estado) {
        if (iEstadoAdquisicion != 0 && iEstadoAdquisicion != 2) {
            return;
        }
        IVentanaPrincipal* principal = fntVentanaPrincipal();
        try {
            if (principal == nullptr || !principal->fntSesionPlaca().toma(this)) {
                return;
            }
        } catch (const ErrorSerie& error) {
            subMensajeError(this, error.textoMensaje());
            return;
        }
        iEstadoAdquisicion = estado;
        principal->subAjustaEstadoAdquisicion(this, estado);
    }

    Tipo tipo_;
    QString nombre_;
    std::shared_ptr<QStringList> registro_;
    bool cerrando_ = false;
    int profundidad_ = 0;
};

// Globals as the start window leaves them, with the board's port n.
inline void subPreparaGlobalesPrueba(int16_t intPuerto) {
    subReiniciaGlobales();
    subLlenaTablaDivisores();
    intPuertoSerie = intPuerto;
    strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
}

// Readable QString values in test failure messages.
inline void PrintTo(const QString& texto, std::ostream* salida) {
    *salida << '"' << texto.toStdString() << '"';
}
inline void PrintTo(const QStringList& lista, std::ostream* salida) {
    *salida << '[' << lista.join(QStringLiteral(", ")).toStdString() << ']';
}
