// The strip under the acquisition window's graphs, across its whole width: "Fuerza:" and the force
// readout, then "Comentario:" and the box a comment is typed in, which takes the rest of the width.
#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

class TiraAdquisicion : public QFrame {
    Q_OBJECT
public:
    explicit TiraAdquisicion(QWidget* parent);

    QLabel* lblFuerza;
    QLineEdit* txtComentario;
};
