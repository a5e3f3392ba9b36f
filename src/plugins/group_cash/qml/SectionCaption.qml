import QtQuick
import QtQuick.Controls
import Vynora.Shared

// The small caption above a list: the text in capitals, small, bold, spaced, tertiary.
Label {
    textFormat: Text.PlainText
    font.capitalization: Font.AllUppercase
    font.pixelSize: Theme.textSmall
    font.weight: Font.Bold
    font.letterSpacing: 1
    color: Theme.textTertiary
}
