// How far the main window is in leaving: one state for the exit command, the close box, the end
// asked by the system (or forced by a failure) and the last rest sequence of the board.
#pragma once

class EstadoSalida {
public:
    enum class Fase {
        SinCargar,        // not loaded yet: a close request closes (after the board's rest)
        Abierta,          // loaded: a close request asks first
        Preguntando,      // the exit question is up
        CerrandoVentanas, // the exit was confirmed: the child windows close one by one
        Reposando,        // the last rest sequence of the board is going out
        Cerrada,          // it is out: the window closes, and the program ends when it is leaving
    };
    enum class Motivo {
        Ninguno, // nothing is leaving
        Usuario, // the exit command (or the close box) was confirmed
        Sistema, // the system asked for the end, or a failure forced it
    };

    Fase fase() const { return fase_; }
    Motivo motivo() const { return motivo_; }
    // Status the program leaves with at the end of a system end or a failure.
    int codigo() const { return codigo_; }

    // A close request asks first.
    bool cancelaCierre() const {
        return motivo_ == Motivo::Ninguno && (fase_ == Fase::Abierta || fase_ == Fase::Preguntando);
    }
    // The program is leaving: commands are ignored.
    bool saliendo() const { return motivo_ != Motivo::Ninguno; }
    bool preguntando() const { return fase_ == Fase::Preguntando; }
    bool porSistema() const { return motivo_ == Motivo::Sistema; }
    // The program is ending: code that comes back from a dialog does nothing more.
    bool terminando() const { return motivo_ == Motivo::Sistema || fase_ == Fase::Cerrada; }
    bool reposoHecho() const { return fase_ == Fase::Cerrada; }

    void carga() {
        if (fase_ == Fase::SinCargar) {
            fase_ = Fase::Abierta;
        }
    }
    // The exit question goes up (false: it is up already, or the program is leaving).
    bool pregunta() {
        if (saliendo() || fase_ == Fase::Preguntando || fase_ >= Fase::CerrandoVentanas) {
            return false;
        }
        antesDePreguntar_ = fase_;
        fase_ = Fase::Preguntando;
        return true;
    }
    // The question has been answered (also when the program ended meanwhile).
    void respondida() {
        if (fase_ == Fase::Preguntando) {
            fase_ = antesDePreguntar_;
        }
    }
    void confirma() {
        motivo_ = Motivo::Usuario;
        fase_ = Fase::CerrandoVentanas;
    }
    // A child window stayed: the exit stops, nothing is lost.
    void cancela() {
        motivo_ = Motivo::Ninguno;
        fase_ = Fase::Abierta;
    }
    // The end asked by the system; false when it was asked already. A failure's status stays.
    bool terminaPorSistema(int intCodigo) {
        if (intCodigo != 0) {
            codigo_ = intCodigo;
        }
        if (motivo_ == Motivo::Sistema) {
            return false;
        }
        motivo_ = Motivo::Sistema;
        return true;
    }
    // The last rest sequence starts (false: it has started already).
    bool empiezaReposo() {
        if (fase_ == Fase::Reposando || fase_ == Fase::Cerrada) {
            return false;
        }
        fase_ = Fase::Reposando;
        return true;
    }
    // It is out (or the wait for it is over); false when it was already.
    bool terminaReposo() {
        if (fase_ == Fase::Cerrada) {
            return false;
        }
        fase_ = Fase::Cerrada;
        return true;
    }

private:
    Fase fase_ = Fase::SinCargar;
    Fase antesDePreguntar_ = Fase::SinCargar;
    Motivo motivo_ = Motivo::Ninguno;
    int codigo_ = 0;
};
