import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Chat

// "Nachricht melden": the reason (spam, abuse, other) and optional details; while the report
// runs both buttons rest and the send button shows a ring. It closes when the report went out
// and stays with what was entered when it failed.
Dialog {
    id: dialog

    // The actions' texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: report.texts
    readonly property MessageReport report: report

    // Opens a fresh dialog for the message: spam, no details.
    function reportMessage(roomId, eventId) {
        report.roomId = roomId;
        report.eventId = eventId;
        report.reason = 0;
        details.text = "";
        dialog.open();
    }

    objectName: "messageReportDialog"
    modal: true
    closePolicy: report.busy ? Popup.CloseOnPressOutside : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.texts.reportTitle

    MessageReport {
        id: report
        shown: dialog.visible
        details: details.text
        onSent: dialog.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall

        Label {
            Layout.fillWidth: true
            text: dialog.texts.reportCaption
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
        }
        Repeater {
            model: report.reasonLabels

            delegate: RadioButton {
                id: reasonRow

                required property string modelData
                required property int index

                objectName: "reportReason" + reasonRow.index
                Layout.fillWidth: true
                text: reasonRow.modelData
                checked: dialog.report.reason === reasonRow.index // qmllint disable unqualified
                onToggled: report.reason = reasonRow.index // qmllint disable unqualified
            }
        }
        TextArea {
            id: details
            objectName: "reportDetails"
            Layout.fillWidth: true
            Layout.maximumHeight: 3 * font.pixelSize * 1.6 + topPadding + bottomPadding
            placeholderText: dialog.texts.reportDetails
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            inputMethodHints: Qt.ImhNoAutoUppercase
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "reportCancel"
            text: dialog.texts.close
            flat: true
            enabled: !report.busy
            onClicked: dialog.reject()
        }
        Button {
            objectName: "reportSubmit"
            text: dialog.texts.report
            flat: true
            enabled: !report.busy
            // While busy the label keeps its room and a ring shows over it.
            contentItem: Label {
                text: dialog.texts.report
                textFormat: Text.PlainText
                color: report.busy ? Qt.alpha(Theme.error, 0) : Theme.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter

                BusyIndicator {
                    objectName: "reportBusy"
                    anchors.centerIn: parent
                    visible: report.busy
                    running: report.busy
                    implicitWidth: Theme.progressSmall
                    implicitHeight: Theme.progressSmall
                }
            }
            onClicked: report.submit()
        }
    }
}
