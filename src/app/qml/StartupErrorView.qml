import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.App
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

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
        font.pixelSize: Theme.iconHuge
        color: Theme.error
    }

    Label {
        objectName: "errorTitle"
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        Layout.topMargin: Theme.spacingLarge
        text: view.startup.title
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textTitle
        font.bold: true
    }

    Label {
        objectName: "errorExplanation"
        Layout.fillWidth: true
        Layout.maximumWidth: Theme.readableWidth
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        Layout.topMargin: Theme.spacingMedium
        text: view.startup.explanation
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Label {
        objectName: "errorDetail"
        Layout.fillWidth: true
        Layout.maximumWidth: Theme.readableWidth
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        Layout.topMargin: Theme.spacingSmall
        text: view.startup.errorText
        textFormat: Text.PlainText
        color: Theme.textFaint
        font.pixelSize: Theme.textCaption
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Button {
        objectName: "retryButton"
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        Layout.topMargin: Theme.spacingXXLarge
        text: I18n.t("Erneut versuchen")
        highlighted: true
        onClicked: view.startup.retry()
    }
}
