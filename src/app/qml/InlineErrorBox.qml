import QtQuick
import QtQuick.Layouts
import Vynora.App

// Stands in for a screen part that failed to build.
Rectangle {
    id: box

    property string errorText
    // The column is centred in the space inside the padding; when it does not fit, the error
    // text gives way.
    readonly property real innerHeight: Math.max(0, height - 60 - 20)

    objectName: "inlineErrorBox"
    color: "#2B2B2B"
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 60 + 20
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    ColumnLayout {
        id: column
        x: 20
        y: 60 + Math.max(0, (box.innerHeight - implicitHeight) / 2)
        width: Math.max(0, box.width - 40)
        height: Math.min(implicitHeight, box.innerHeight)
        spacing: 12

        MaterialIcon {
            Layout.minimumHeight: implicitHeight
            codePoint: 0xE238
            font.pixelSize: 36
            color: "#FF9800"
        }

        Text {
            Layout.fillWidth: true
            Layout.minimumHeight: implicitHeight
            text: I18n.t("Diese Ansicht konnte nicht aufgebaut werden.")
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 16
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
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 12
            lineHeight: 1.4
            wrapMode: Text.Wrap
        }

        Text {
            Layout.fillWidth: true
            Layout.minimumHeight: implicitHeight
            text: I18n.t("Bitte die App neu starten und die Meldung melden.")
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.38)
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
