/*
 * Builds the strip as one row laid out in twips converted to pixels for this frame: a bold
 * "Fuerza:" title and a white readout that starts at "—", a wider gap, then a bold "Comentario:"
 * title and the comment box.
 */
#include "acquisition/tira_adquisicion.h"

#include "widgets/estilos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TiraAdquisicion::TiraAdquisicion(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fraTira"));
    // Every margin and gap goes through t, so the strip scales with the screen this frame is on.
    const auto t = [this](double twips) { return fntTwipsAPixeles(twips, this); };
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(t(90), t(45), t(90), t(60));
    capa->setSpacing(t(90));
    const auto titulo = [&](const QString& texto, const QString& nombre) {
        auto* etiqueta = new QLabel(texto, this);
        etiqueta->setObjectName(nombre);
        etiqueta->setFont(fntFuenteArial(9.75, true));
        capa->addWidget(etiqueta);
        return etiqueta;
    };
    titulo(QStringLiteral("Fuerza:"), QStringLiteral("lblTituloFuerza"));
    lblFuerza = fntEtiquetaLectura(this, QStringLiteral("lblFuerza"), QStringLiteral("—"),
                                   QColor(0xFF, 0xFF, 0xFF));
    lblFuerza->setToolTip(QStringLiteral("Fuerza media del último cuarto de segundo"));
    capa->addWidget(lblFuerza);
    capa->addSpacing(t(150));

    QLabel* lblComentario = titulo(QStringLiteral("Comentario:"), QStringLiteral("lblComentario"));
    txtComentario = new QLineEdit(this);
    txtComentario->setObjectName(QStringLiteral("txtComentario"));
    txtComentario->setFont(fntFuenteArial(9.75, false));
    txtComentario->setToolTip(
        QStringLiteral("Escribe un comentario y pulsa Intro: queda marcado en la muestra actual"));
    txtComentario->setMaxLength(500);
    // The box starts disabled and stays so until enabled elsewhere.
    txtComentario->setEnabled(false);
    lblComentario->setBuddy(txtComentario);
    // Stretch 1 with no other stretch gives the box all leftover width.
    capa->addWidget(txtComentario, 1);
}
