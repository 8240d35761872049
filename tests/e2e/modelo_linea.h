// The line to the board read strictly, command by command, for the randomized model test: every
// byte must belong to a whole command, "D" v "3" three times (amplitude) or "@" lo hi three times
// and "3" (divisor), each command begun only once the one before it is complete. The board's own
// reader (tools/board) skips what it cannot read and picks up the next whole command; this one
// stops at the first byte that does not fit, which is what a command cut in half or two commands
// mixed on the line look like.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace modelo {

struct Orden {
    enum class Tipo { Amplitud, Frecuencia };
    Tipo tipo = Tipo::Amplitud;
    int valor = 0;        // amplitude 0..255, or the divisor lo + 256 * hi
    qsizetype inicio = 0; // position of its first byte on the line
    bool operator==(const Orden& o) const { return tipo == o.tipo && valor == o.valor; }
};

inline Orden ordenAmplitud(int valor) {
    return {Orden::Tipo::Amplitud, valor, 0};
}
inline Orden ordenFrecuencia(int divisor) {
    return {Orden::Tipo::Frecuencia, divisor, 0};
}

inline QString textoOrden(const Orden& o) {
    return (o.tipo == Orden::Tipo::Amplitud ? QStringLiteral("A") : QStringLiteral("F")) +
           QString::number(o.valor);
}

class LectorOrdenes {
public:
    enum class Paso { Sigue, Orden, Error };

    // One byte of the line. Orden: a command has just been completed (ultima()). Error: the byte
    // does not fit where it stands (error() says why); the reader starts afresh at the next byte.
    Paso lee(uint8_t byte) {
        const qsizetype posicion = leidos_++;
        if (n_ == 0) {
            if (byte != kAmplitud && byte != kFrecuencia) {
                return falla(posicion, byte, QStringLiteral("no empieza ninguna orden"));
            }
            inicio_ = posicion;
        }
        const bool amplitud = n_ == 0 ? byte == kAmplitud : bytes_[0] == kAmplitud;
        if (!encaja(amplitud, n_, byte)) {
            const QString donde =
                QStringLiteral("byte %1 de una orden de %2")
                    .arg(n_ + 1)
                    .arg(amplitud ? QStringLiteral("amplitud") : QStringLiteral("frecuencia"));
            return falla(posicion, byte, donde);
        }
        bytes_[static_cast<std::size_t>(n_++)] = byte;
        if (n_ < (amplitud ? 9 : 10)) {
            return Paso::Sigue;
        }
        n_ = 0;
        ultima_ = amplitud ? Orden{Orden::Tipo::Amplitud, bytes_[1], inicio_}
                           : Orden{Orden::Tipo::Frecuencia, bytes_[1] + 256 * bytes_[2], inicio_};
        return Paso::Orden;
    }

    const Orden& ultima() const { return ultima_; }
    // Between two commands (nothing of a command read yet).
    bool enFrontera() const { return n_ == 0; }
    // Bytes of the command being read.
    int aMedias() const { return n_; }
    qsizetype leidos() const { return leidos_; }
    const QString& error() const { return error_; }

private:
    static constexpr uint8_t kAmplitud = 0x44;   // "D"
    static constexpr uint8_t kFrecuencia = 0x40; // "@"
    static constexpr uint8_t kFin = 0x33;        // "3"

    // Whether byte may stand at position i (from 0) of the command begun in bytes_.
    bool encaja(bool amplitud, int i, uint8_t byte) const {
        if (amplitud) {
            switch (i % 3) {
            case 0:
                return byte == kAmplitud;
            case 1:
                return i == 1 || byte == bytes_[1];
            default:
                return byte == kFin;
            }
        }
        if (i == 9) {
            return byte == kFin;
        }
        switch (i % 3) {
        case 0:
            return byte == kFrecuencia;
        case 1:
            return i == 1 || byte == bytes_[1];
        default:
            return i == 2 || byte == bytes_[2];
        }
    }

    Paso falla(qsizetype posicion, uint8_t byte, const QString& donde) {
        error_ = QStringLiteral("byte 0x%1 en la posición %2: %3")
                     .arg(byte, 2, 16, QLatin1Char('0'))
                     .arg(posicion)
                     .arg(donde);
        n_ = 0;
        return Paso::Error;
    }

    std::array<uint8_t, 10> bytes_{};
    int n_ = 0;
    qsizetype inicio_ = 0;
    qsizetype leidos_ = 0;
    Orden ultima_;
    QString error_;
};

// A whole line read at once: its commands, whether it ends between two commands, and the first
// byte that did not fit (empty when every byte belongs to a whole command).
struct LecturaLinea {
    std::vector<Orden> ordenes;
    int aMedias = 0;
    QString error;
};

inline LecturaLinea leeLinea(const QByteArray& bytes) {
    LecturaLinea l;
    LectorOrdenes lector;
    for (const char c : bytes) {
        switch (lector.lee(static_cast<uint8_t>(c))) {
        case LectorOrdenes::Paso::Orden:
            l.ordenes.push_back(lector.ultima());
            break;
        case LectorOrdenes::Paso::Error:
            if (l.error.isEmpty()) {
                l.error = lector.error();
            }
            break;
        case LectorOrdenes::Paso::Sigue:
            break;
        }
    }
    l.aMedias = lector.aMedias();
    return l;
}

// The rest sequence: the rest frequency (divisor of table entry 1), then amplitude 0 twice.
inline bool terminaEnReposo(const std::vector<Orden>& ordenes, int divisorReposo) {
    const std::size_t n = ordenes.size();
    return n >= 3 && ordenes[n - 3] == ordenFrecuencia(divisorReposo) &&
           ordenes[n - 2] == ordenAmplitud(0) && ordenes[n - 1] == ordenAmplitud(0);
}

inline QString textoOrdenes(const std::vector<Orden>& ordenes, std::size_t ultimas) {
    QString texto;
    const std::size_t desde = ordenes.size() > ultimas ? ordenes.size() - ultimas : 0;
    if (desde > 0) {
        texto = QStringLiteral("… ");
    }
    for (std::size_t i = desde; i < ordenes.size(); ++i) {
        texto += textoOrden(ordenes[i]) + QLatin1Char(' ');
    }
    return texto.trimmed();
}

} // namespace modelo
