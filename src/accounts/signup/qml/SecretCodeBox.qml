import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// A code to keep: selectable monospace text in a rounded box with a copy button; the copy
// itself is the controller's (the clearing copy), also for the copy key of the selected text.
Rectangle {
    id: box

    required property string code
    signal copyRequested()

    implicitHeight: row.implicitHeight + 2 * Theme.spacingLarge
    radius: Theme.radiusLarge
    color: Theme.background
    border.width: 1
    border.color: Qt.alpha(Theme.primary, 0.4)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingMedium

        TextEdit {
            objectName: "secretCodeText"
            Layout.fillWidth: true
            text: box.code
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            color: Theme.textPrimary
            font.family: "monospace"
            font.pixelSize: Theme.textTitle
            font.letterSpacing: 1.5
            // The text's own copy would keep the code on the clipboard.
            Keys.onShortcutOverride: event => event.accepted = event.matches(StandardKey.Copy)
            Keys.onPressed: event => {
                if (event.matches(StandardKey.Copy)) {
                    event.accepted = true
                    box.copyRequested()
                }
            }
        }
        ToolButton {
            objectName: "secretCodeCopy"
            text: MaterialIcons.glyph(0xe14d)
            font.family: iconFont.font.family
            font.pixelSize: Theme.iconMedium
            ToolTip.visible: hovered
            ToolTip.text: I18n.pick({"de": "Kopieren", "en": "Copy", "nl": "Kopiëren", "fr": "Copier",
                                     "es": "Copiar", "it": "Copia", "pt": "Copiar"})
            onClicked: box.copyRequested()

            FontLoader {
                id: iconFont
                source: MaterialIcons.fontSource
            }
        }
    }
}
