import QtQuick
import Vynora.Elements

// One Material icon, named by its code point.
Text {
    property int codePoint

    FontLoader {
        id: iconFont
        source: MaterialIcons.fontSource
    }

    font.family: iconFont.font.family
    text: MaterialIcons.glyph(codePoint)
    textFormat: Text.PlainText
}
