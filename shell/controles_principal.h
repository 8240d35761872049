// The main window's menus, toolbar and status bar, built from their tables, and the access to
// them. Each menu entry and toolbar button calls the command given for it; what may be used when
// is the availability table's (shell/disponibilidad.h), applied by the main window.
#pragma once

#include "shell/disponibilidad.h"

#include <QList>
#include <QPixmap>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMenu;
class QToolBar;

class ControlesPrincipal {
public:
    struct Ordenes {
        std::function<void(Titulo titulo, int indice)> opcion; // a menu entry, by its index
        std::function<void(int n)> boton;                      // toolbar button n (1..18)
    };
    ControlesPrincipal(QMainWindow& ventana, QMdiArea& area, const QList<QPixmap>& imagenes,
                       Ordenes ordenes);

    QAction* fntTitulo(Titulo titulo) const;
    QAction* fntOpcion(Titulo titulo, int indice) const;
    QMenu* fntMenu(Titulo titulo) const { return menus_[static_cast<std::size_t>(titulo)]; }
    QAction* fntBoton(int n) const { return botones_[static_cast<std::size_t>(n - 1)]; }
    QToolBar* fntBarraHerramientas() const { return toolBarraHerramientas; }
    // Status bar panel 1..3, or null.
    QLabel* fntPanel(int iPanel) const;

private:
    void subCreaMenus();
    void subCreaBarraHerramientas(const QList<QPixmap>& imagenes);
    void subCreaBarraEstado();
    // "Ventanas Activas": the open child windows, the active one checked.
    void subListaVentanas();

    QMainWindow& ventana_;
    QMdiArea& area_;
    Ordenes ordenes_;
    std::array<QMenu*, kNumeroTitulos> menus_{};
    std::array<std::vector<QAction*>, kNumeroTitulos> opciones_{};
    QMenu* menuListaVentanas_ = nullptr;
    QToolBar* toolBarraHerramientas = nullptr;
    std::array<QAction*, kNumeroBotones> botones_{};
    std::array<QLabel*, 3> paneles_{};
};
