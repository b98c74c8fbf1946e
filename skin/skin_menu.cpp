/*
 * Measures and paints popup menus through a Qt proxy style that takes its colours and minimum
 * width from one state shared by the whole process. Installing a scheme fills that state; opening
 * a popup marks the menu and its submenus with their level, gives them the style and fonts, and
 * runs the menu until it closes. The style reads the state each time it measures or paints, so new
 * colours need no new style object. A minimum width must be set before each popup that wants one,
 * since it is reset when the popup closes.
 */
#include "skin/skin_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "skin/image_file.h"

namespace zk {
namespace {

// Dynamic properties on the menu carry its level, 1 for the first, and whether its aboutToShow
// signal is already connected.
const char* const kLevelProperty = "zkMenuLevel";
const char* const kHookedProperty = "zkMenuHooked";

struct MenuState {
    bool installed = false;
    PopupMenuScheme scheme;
    std::function<void(bool)> notify;
    std::function<void(QFont&, const QAction*)> itemFont;
    int minWidth = 0;
};

// Created on first use, so setters may be called before any menu exists.
MenuState& Menus() {
    static MenuState state;
    return state;
}

// Red is in the lowest byte: 0xC08040 gives red 64, green 128, blue 192.
QColor ColorOf(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// An empty path and a file that cannot be loaded both give a null image, with no error reported.
QImage LoadPicture(const QString& path) {
    if (path.isEmpty()) {
        return QImage();
    }
    const std::optional<Image24> image = LoadImageFile(path.toStdString(), 0, 0, JpegQuality::Best);
    if (!image) {
        return QImage();
    }
    QImage out(image->width, image->height, QImage::Format_BGR888);
    for (int y = 0; y < image->height; ++y) {
        // Copied row by row because QImage pads each line to a multiple of 4 bytes: a width of 5
        // has 15 bytes of pixels in a 16 byte line.
        std::copy_n(image->Row(y), static_cast<size_t>(image->width) * 3, out.scanLine(y));
    }
    return out;
}

// Gives 0 for a null widget or one without the property, so it is not taken for a first-level
// menu.
int LevelOf(const QWidget* widget) {
    return widget != nullptr ? widget->property(kLevelProperty).toInt() : 0;
}

class SkinMenuStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
            case PM_MenuPanelWidth:
                // Must equal the number of rings PE_FrameMenu draws, or the frame and the items
                // would overlap or leave a gap.
                return kMenuFrameWidth;
            case PM_MenuHMargin:
            case PM_MenuVMargin:
            case PM_MenuDesktopFrameWidth:
                return 0;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || item == nullptr) {
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        }
        const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
            // The default item is drawn bold, so it must be measured bold too, or its text could
            // be cut off.
            font.setBold(true);
        }
        const QFontMetrics fm(font);
        // Four spaces in place of the tab reserve a gap between the label and the shortcut.
        const QSize text = fm.size(Qt::TextShowMnemonic, QString(item->text).replace('\t', "    "));
        return MeasureMenuItem(separator, text, LevelOf(widget) == 1, Menus().minWidth);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const PopupMenuScheme& s = Menus().scheme;
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, ColorOf(s.background));
            return;
        }
        if (element == PE_FrameMenu) {
            const QRect r = option->rect;
            painter->setPen(ColorOf(s.frame));
            // A one pixel pen draws the right and bottom edges one pixel outside the given
            // rectangle, hence the -1.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->setPen(ColorOf(s.background));
            // With a frame width of 3, rings 1 and 2 are filled with the background colour inside
            // the outer line.
            for (int i = 1; i < kMenuFrameWidth; ++i) {
                painter->drawRect(r.adjusted(i, i, -1 - i, -1 - i));
            }
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || item == nullptr) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const PopupMenuScheme& s = Menus().scheme;
        const QRect r = item->rect;
        // Each way out below this must call restore, or pen, brush and font would leak into the
        // next item.
        painter->save();
        painter->fillRect(r, ColorOf(s.background));
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->setPen(ColorOf(s.frame));
            const int y = r.top() + r.height() / 2;
            painter->drawLine(r.left() + 1, y, r.right() - 1, y);
            painter->restore();
            return;
        }
        QFont font = item->font;
        QColor text = ColorOf(s.text);
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
            font.setBold(true);
            text = ColorOf(s.defaultText);
        }
        // Later choices of text colour win: disabled over default, and selected over both.
        if (!(item->state & State_Enabled)) {
            text = ColorOf(s.disabledText);
        }
        if (item->state & State_Selected) {
            painter->setPen(ColorOf(s.highlightFrame));
            painter->setBrush(ColorOf(s.highlightFill));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            text = ColorOf(s.highlightText);
        }
        painter->setPen(text);
        // The submenu arrow is a filled polygon, so the brush takes the text colour as well.
        painter->setBrush(text);
        const int middle = r.top() + r.height() / 2;
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            // QRect::right() is left + width - 1. For an item 100 wide at 0 that makes x 90 and
            // the arrow's tip 93.
            const int x = r.right() + 1 - 10;
            const QPoint arrow[3] = {{x, middle - 3}, {x + 3, middle}, {x, middle + 3}};
            painter->drawPolygon(arrow, 3);
        }
        if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
            const int x = r.left() + 4;
            // The tick is drawn three times, each one pixel lower, to make it thicker.
            for (int i = 0; i < 3; ++i) {
                const int y = middle - 2 + i;
                const QPoint tick[3] = {{x, y}, {x + 2, y + 2}, {x + 6, y - 2}};
                painter->drawPolyline(tick, 3);
            }
        }
        painter->setFont(font);
        // Leaves 22 pixels on the left for the tick and 12 on the right for the arrow.
        const QRect textRect(r.left() + 22, r.top(), r.width() - 22 - 12, r.height());
        const qsizetype tab = item->text.indexOf('\t');
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        // Without a tab the index is -1, for which QString::left returns the whole text.
        painter->drawText(textRect, flags | Qt::AlignLeft, item->text.left(tab));
        if (tab >= 0) {
            painter->drawText(textRect, flags | Qt::AlignRight, item->text.mid(tab + 1));
        }
        painter->restore();
    }
};

// The application owns the style, as QWidget::setStyle does not take ownership. QPointer turns
// null when the style is deleted, so a later call creates a new one. A QApplication must exist.
SkinMenuStyle* Style() {
    static QPointer<SkinMenuStyle> style;
    if (style == nullptr) {
        style = new SkinMenuStyle();
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

QSize MeasureMenuItem(bool separator, const QSize& textSize, bool firstLevel, int minWidth) {
    if (separator) {
        return QSize(0, 8);
    }
    const int height = std::max({kSystemMenuHeight, textSize.height(), 18});
    // A text 100 wide and 16 high gives 100 - 15 + 47 = 132 by 19; with a minimum width of 150, a
    // first-level item becomes 150 wide.
    int width = std::max(kSystemMenuWidth, textSize.width() - kMenuCheckWidth + 47);
    if (firstLevel) {
        width = std::max(width, minWidth);
    }
    return QSize(width, height);
}

// Does not touch existing menus; they take the style when ApplySkinToMenu next runs on them. A
// picture that fails to load does not affect the result.
bool InstallSkinPopupMenus(uint32_t frame, uint32_t background, uint32_t text,
                           const QString& backgroundPicture, int backgroundOpacity,
                           const QString& highlightPicture, const QString& checkPicture,
                           int highlightOpacity, uint32_t disabled, uint32_t defaultItem,
                           uint32_t highlightedText, uint32_t highlightFrame,
                           uint32_t highlightFill) {
    PopupMenuScheme& s = Menus().scheme;
    s.frame = frame;
    s.background = background;
    s.text = text;
    s.disabledText = disabled;
    s.defaultText = defaultItem;
    s.highlightText = highlightedText;
    s.highlightFrame = highlightFrame;
    s.highlightFill = highlightFill;
    // Percent becomes 0..256: 50 gives 128, and 150 is first limited to 100 and gives 256.
    s.backgroundOpacity = std::clamp(backgroundOpacity, 0, 100) * 256 / 100;
    s.highlightOpacity = std::clamp(highlightOpacity, 0, 100) * 256 / 100;
    s.backgroundPicture = LoadPicture(backgroundPicture);
    s.highlightPicture = LoadPicture(highlightPicture);
    s.checkPicture = LoadPicture(checkPicture);
    Menus().installed = true;
    return true;
}

bool PopupMenusInstalled() {
    return Menus().installed;
}
const PopupMenuScheme& CurrentPopupMenuScheme() {
    return Menus().scheme;
}

void SetPopupNotify(std::function<void(bool)> notify) {
    Menus().notify = std::move(notify);
}

void SetMenuItemFont(std::function<void(QFont&, const QAction*)> callback) {
    Menus().itemFont = std::move(callback);
}

void SetMenuMinWidth(int width) {
    // A width of 200 gives 200 - 15 - 6 + 1 = 180. Small widths may go negative, which has no
    // effect in MeasureMenuItem.
    Menus().minWidth = width - kMenuCheckWidth - 2 * kMenuFrameWidth + 1;
}

void ApplySkinToMenu(QMenu* menu, int level) {
    if (menu == nullptr) {
        return;
    }
    // Stored before anything else, since both the style and the aboutToShow handler read the level
    // from here.
    menu->setProperty(kLevelProperty, level);
    if (Menus().installed && level <= kMaxSkinnedMenuLevels) {
        menu->setStyle(Style());
    } else {
        // A null style returns the menu to the application's style, also when it was skinned
        // before.
        menu->setStyle(nullptr);
    }
    const QFont menuFont = QApplication::font("QMenu");
    for (QAction* action : menu->actions()) {
        // Each item starts from the plain menu font, so changes made by the callback do not pile
        // up when the menu is processed again.
        QFont font = menuFont;
        if (Menus().itemFont) {
            Menus().itemFont(font, action);
        }
        action->setFont(font);
        if (QMenu* sub = action->menu()) {
            ApplySkinToMenu(sub, level + 1);
        }
    }
    // Items added while the menu opens get the look too.
    if (!menu->property(kHookedProperty).toBool()) {
        // The mark keeps repeated calls from adding further connections. With the menu as context
        // object, the connection ends when the menu is destroyed.
        menu->setProperty(kHookedProperty, true);
        QObject::connect(menu, &QMenu::aboutToShow, menu,
                         [menu] { ApplySkinToMenu(menu, menu->property(kLevelProperty).toInt()); });
    }
}

// A null menu returns before the first notification, so the true and false calls stay paired.
QAction* SkinPopupMenu(QMenu* menu, const QPoint& screenPos) {
    if (menu == nullptr) {
        return nullptr;
    }
    MenuState& state = Menus();
    if (state.notify) {
        state.notify(true);
    }
    ApplySkinToMenu(menu, 1);
    QAction* chosen = menu->exec(screenPos);
    // Reset before the closing notification, so a width set inside that callback is kept for the
    // next popup.
    state.minWidth = 0;
    if (state.notify) {
        state.notify(false);
    }
    return chosen;
}

}  // namespace zk
