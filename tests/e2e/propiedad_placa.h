// The fixture of the tests on who owns the board: the real program against the simulated board,
// with every byte the board received decoded into whole commands, and message boxes answered.
#pragma once

#include "e2e/practica_fixture.h"

namespace propiedad_placa {

using namespace practica;

// The board's input cut into commands. Anything that is not a whole amplitude or frequency
// command is malformed, and so is a frame whose three groups differ.
struct Tramas {
    QStringList ordenes; // "A<value>" or "F<divisor>"
    QString malformada;  // empty when every byte belongs to a whole command
};

inline Tramas decodifica(const QByteArray& b) {
    Tramas t;
    qsizetype i = 0;
    while (i < b.size()) {
        const auto byte = [&](qsizetype k) { return static_cast<uint8_t>(b.at(k)); };
        if (b.at(i) == 'D' && i + 9 <= b.size()) {
            const QByteArray grupo = b.mid(i, 3);
            if (grupo.at(2) == '3' && b.mid(i + 3, 3) == grupo && b.mid(i + 6, 3) == grupo) {
                t.ordenes.append(QStringLiteral("A%1").arg(byte(i + 1)));
                i += 9;
                continue;
            }
        } else if (b.at(i) == '@' && i + 10 <= b.size()) {
            const QByteArray grupo = b.mid(i, 3);
            if (b.mid(i + 3, 3) == grupo && b.mid(i + 6, 3) == grupo && b.at(i + 9) == '3') {
                t.ordenes.append(QStringLiteral("F%1").arg(byte(i + 1) | (byte(i + 2) << 8)));
                i += 10;
                continue;
            }
        }
        t.malformada = QString::fromLatin1(b.mid(i, 12).toHex(' ')) +
                       QStringLiteral(" at byte %1 of %2").arg(i).arg(b.size());
        return t;
    }
    return t;
}

inline const QStringList kReposo = {QStringLiteral("F977"), QStringLiteral("A0"), QStringLiteral("A0")};

class PropiedadPlaca : public Practica {
protected:
    // The simulated board and the main window, with one experiment created.
    frmAdquisicion* preparaUnExperimento() {
        arrancaPlaca({.rate = 200, .seed = 11});
        arranca();
        if (HasFatalFailure()) {
            return nullptr;
        }
        return nuevoExperimento(0);
    }
    Tramas recibidas() const { return decodifica(placa->received()); }
    // Waits until what the board received ends with these commands, all decoded cleanly.
    bool terminaCon(const QStringList& fin, int milisegundos = 5000) const {
        return esperaHasta(
            [&] {
                const Tramas t = recibidas();
                return t.malformada.isEmpty() && t.ordenes.size() >= fin.size() &&
                       t.ordenes.mid(t.ordenes.size() - fin.size()) == fin;
            },
            milisegundos);
    }
    void activa(frmVentanaHija* v) {
        principal->fntAreaMDI()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(v->parentWidget()));
        procesaEventos(20);
    }
    bool puertoAbierto() const { return principal->fntSesionPlaca().puerto().PortOpen(); }
    // Answers every message box: "¿Deseas salir...?" with salir, everything else with OK.
    void respondeMensajes(QMessageBox::StandardButton salir,
                          std::function<QMessageBox::StandardButton(const PeticionMensaje&)>
                              alGuardar = nullptr) {
        subFijaRespuestaMensaje([this, salir, alGuardar](const PeticionMensaje& p) {
            mensajes.push_back(p);
            if (p.botones.testFlag(QMessageBox::Yes)) {
                return salir;
            }
            if (alGuardar && p.texto == QStringLiteral("¿Deseas guardar el experimento?")) {
                return alGuardar(p);
            }
            return QMessageBox::Ok;
        });
    }
    // Answers the next format dialog with its cancel button.
    static void cancelaFormato() {
        alAbrirseModal([](QWidget* d) { pulsa(d, "btnCancelar"); });
    }
};

} // namespace propiedad_placa
