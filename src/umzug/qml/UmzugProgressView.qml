import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Umzug

// The banner over every screen while the automatic migration moves keys: a dark card at the top
// with the progress text, the count and the request to keep the app open; a check mark for the
// two seconds after a good end. Nothing while no migration runs.
Item {
    id: view
    objectName: "umzugProgressView"

    readonly property UmzugProgressBoard board: UmzugProgressBoard

    visible: view.board.shown
    implicitHeight: card.implicitHeight + 2 * Theme.spacingMedium

    Rectangle {
        id: card
        objectName: "umzugProgressCard"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingMedium
        width: Math.min(parent.width - 2 * Theme.spacingLarge, Theme.readableWidth)
        implicitHeight: row.implicitHeight + 2 * Theme.spacingMedium
        radius: Theme.radiusLarge
        color: Theme.callBannerBackground

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            spacing: Theme.spacingMedium

            Item {
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
                Layout.alignment: Qt.AlignVCenter

                MaterialIcon {
                    objectName: "umzugDoneMark"
                    anchors.centerIn: parent
                    visible: view.board.finished
                    // check
                    codePoint: 0xE5CA
                    color: Theme.success
                    font.pixelSize: Theme.progressSmall
                }
                BusyIndicator {
                    objectName: "umzugSpinner"
                    anchors.fill: parent
                    visible: !view.board.finished && view.board.fraction < 0
                    running: visible
                }
                ProgressBar {
                    objectName: "umzugMeter"
                    anchors.centerIn: parent
                    width: parent.width
                    visible: !view.board.finished && view.board.fraction >= 0
                    from: 0
                    to: 1
                    value: Math.max(0, view.board.fraction)
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                Label {
                    objectName: "umzugProgressText"
                    Layout.fillWidth: true
                    text: view.board.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.onCallBanner
                    font.pixelSize: Theme.textBody
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "umzugProgressDetail"
                    Layout.fillWidth: true
                    visible: !view.board.finished
                    text: view.board.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textFaint
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}
