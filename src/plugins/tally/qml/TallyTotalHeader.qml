import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared

// A sheet's total: the amount very large and bold, "Gesamt" below it, a thin line under both.
ColumnLayout {
    id: header

    property string total

    objectName: "tallyTotalHeader"
    spacing: Theme.spacingTiny

    Label {
        objectName: "tallyTotal"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.spacingLarge
        text: header.total
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textHeadline
        font.weight: Font.Bold
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: Theme.spacingMedium
        text: PluginLabels.total()
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.divider
    }
}
