import QtQuick
import QtQuick.Layouts
import Vynora.App
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// Stands in for a screen part that failed to build.
Rectangle {
    id: box

    property string errorText
    // The column is centred in the space inside the padding; when it does not fit, the error
    // text gives way.
    readonly property real innerHeight: Math.max(0, height - Theme.errorBoxTopPadding - Theme.spacingXLarge)

    objectName: "inlineErrorBox"
    color: Theme.errorSurface
    implicitWidth: Theme.errorBoxWidth
    implicitHeight: column.implicitHeight + Theme.errorBoxTopPadding + Theme.spacingXLarge
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    ColumnLayout {
        id: column
        x: Theme.spacingXLarge
        y: Theme.errorBoxTopPadding + Math.max(0, (box.innerHeight - implicitHeight) / 2)
        width: Math.max(0, box.width - 2 * Theme.spacingXLarge)
        height: Math.min(implicitHeight, box.innerHeight)
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.minimumHeight: implicitHeight
            codePoint: 0xE238
            font.pixelSize: Theme.iconMedium
            color: Theme.warning
        }

        Text {
            Layout.fillWidth: true
            Layout.minimumHeight: implicitHeight
            text: I18n.t("Diese Ansicht konnte nicht aufgebaut werden.")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "inlineErrorText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            Layout.preferredHeight: implicitHeight
            clip: true
            text: ErrorHooks.inlineBoxText(box.errorText)
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.pixelSize: Theme.textSmall
            lineHeight: Theme.lineHeightRelaxed
            wrapMode: Text.Wrap
        }

        Text {
            Layout.fillWidth: true
            Layout.minimumHeight: implicitHeight
            text: I18n.t("Bitte die App neu starten und die Meldung melden.")
            textFormat: Text.PlainText
            color: Theme.textFaint
            font.pixelSize: Theme.textSmall
            wrapMode: Text.Wrap
        }
    }
}
