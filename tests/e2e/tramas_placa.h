// What the board received, cut into the program's commands, for the end-to-end tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tramas_placa {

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

// The rest sequence as the board decodes it: rest frequency, then amplitude 0 twice.
inline const QStringList kReposo = {QStringLiteral("F977"), QStringLiteral("A0"),
                                    QStringLiteral("A0")};

// The input ends with these commands, every byte decoded cleanly.
inline bool terminaCon(const QByteArray& recibido, const QStringList& fin) {
    const Tramas t = decodifica(recibido);
    return t.malformada.isEmpty() && t.ordenes.size() >= fin.size() &&
           t.ordenes.mid(t.ordenes.size() - fin.size()) == fin;
}

} // namespace tramas_placa
