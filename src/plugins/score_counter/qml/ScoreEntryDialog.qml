import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.ScoreCounter
import Vynora.Shared

// The score of one player in one round: an optional "-" and digits, nothing else.
Dialog {
    id: dialog

    property int round: -1
    property int player: -1

    signal scoreChosen(int round, int player, string text)

    objectName: "scoreEntryDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    function ask(round, player, name, text) {
        dialog.round = round;
        dialog.player = player;
        dialog.title = name;
        field.text = text;
        dialog.open();
    }

    onOpened: {
        field.forceActiveFocus();
        field.selectAll();
    }

    ColumnLayout {
        anchors.fill: parent
        Label {
            text: ScoreTexts.text("Punkte")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        TextField {
            id: field
            objectName: "scoreEntryField"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.textTitle
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: {
                const kept = ScoreTexts.filterEntry(field.text);
                if (kept !== field.text)
                    field.text = kept;
            }
            onAccepted: saveButton.clicked()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "scoreEntryCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            id: saveButton
            objectName: "scoreEntrySave"
            text: PluginLabels.save()
            highlighted: true
            onClicked: {
                dialog.scoreChosen(dialog.round, dialog.player, field.text);
                dialog.accept();
            }
        }
    }
}
