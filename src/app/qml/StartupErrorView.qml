import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vynora.App

// Why the start failed, and the way to try again.
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags: "disable type" on those lines.
ColumnLayout {
    id: view

    required property StartupRoot startup

    objectName: "startupErrorView"
    spacing: 0

    MaterialIcon {
        objectName: "errorIcon"
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        codePoint: view.startup.securityFailure ? 0xE3B1 : 0xE6EB
        font.pixelSize: 64
        color: "#F44336"
    }

    Label {
        objectName: "errorTitle"
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        Layout.topMargin: 16
        text: view.startup.title
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 20
        font.bold: true
    }

    Label {
        objectName: "errorExplanation"
        Layout.fillWidth: true
        Layout.maximumWidth: 560
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        Layout.topMargin: 12
        text: view.startup.explanation
        textFormat: Text.PlainText
        color: "#9E9E9E"
        font.pixelSize: 14
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Label {
        objectName: "errorDetail"
        Layout.fillWidth: true
        Layout.maximumWidth: 560
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        Layout.topMargin: 8
        text: view.startup.errorText
        textFormat: Text.PlainText
        color: Qt.rgba(1, 1, 1, 0.38)
        font.pixelSize: 11
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Button {
        objectName: "retryButton"
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        Layout.topMargin: 24
        text: I18n.t("Erneut versuchen")
        highlighted: true
        onClicked: view.startup.retry()
    }
}
