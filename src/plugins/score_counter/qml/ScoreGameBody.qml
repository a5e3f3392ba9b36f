pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.ScoreCounter
import Vynora.Shared

// The body of a game screen over its board: the step chooser, the current round, "Runde
// beenden", the standings and the past rounds, newest first; the score dialog and the reset's
// question.
Flickable {
    id: body

    required property ScoreGameBoard board

    function askReset() {
        resetDialog.open();
    }

    objectName: "scoreGameBody"
    contentHeight: column.implicitHeight + Theme.listFabClearance
    clip: true

    ColumnLayout {
        id: column
        width: body.width - 2 * Theme.spacingMedium
        x: Theme.spacingMedium
        y: Theme.spacingMedium
        spacing: Theme.spacingSmall

        ScoreStepChooser {
            step: body.board.step
            onChosen: value => body.board.step = value
        }
        ScoreSectionHeader {
            objectName: "scoreRoundHeader"
            Layout.topMargin: Theme.spacingMedium
            text: ScoreTexts.text("Runde") + " " + body.board.roundNumber
            // flag
            icon: 0xE153
        }
        Repeater {
            model: body.board.players
            delegate: PlayerScoreRow {
                id: playerRow
                Layout.fillWidth: true
                editable: body.board.editable
                onPlus: body.board.changeScore(playerRow.position, body.board.step)
                onMinus: body.board.changeScore(playerRow.position, -body.board.step)
                onTapScore: {
                    if (body.board.roundNumber > 0)
                        entryDialog.ask(body.board.roundNumber - 1, playerRow.position, playerRow.name,
                                        body.board.scoreEntryText(body.board.roundNumber - 1, playerRow.position));
                }
            }
        }
        Button {
            objectName: "scoreEndRound"
            Layout.fillWidth: true
            visible: body.board.editable
            flat: true
            text: ScoreTexts.text("Runde beenden")
            onClicked: body.board.endRound()
        }
        ScoreSectionHeader {
            Layout.topMargin: Theme.spacingMedium
            text: ScoreTexts.text("Gesamtstand")
            // leaderboard
            icon: 0xF20C
        }
        Repeater {
            model: body.board.standings
            delegate: Frame {
                id: standing
                required property int position
                required property int rank
                required property string name
                required property var total
                required property bool leader
                objectName: "standingRow_" + standing.position
                Layout.fillWidth: true
                background: Rectangle {
                    color: standing.leader ? Qt.alpha(Theme.primary, 0.12) : Theme.cardBackground
                    border.color: standing.leader ? Theme.primary : "transparent"
                    radius: Theme.radiusSmall
                }
                RowLayout {
                    anchors.fill: parent
                    MaterialIcon {
                        objectName: "standingLeader_" + standing.position
                        visible: standing.leader
                        // emoji_events
                        codePoint: 0xEA23
                        color: Theme.primary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        visible: !standing.leader
                        text: String(standing.rank)
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                    }
                    Label {
                        Layout.fillWidth: true
                        text: standing.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.weight: standing.leader ? Font.Bold : Font.Normal
                    }
                    Label {
                        objectName: "standingTotal_" + standing.position
                        text: String(standing.total)
                        textFormat: Text.PlainText
                        color: standing.leader ? Theme.primary : Theme.textPrimary
                        font.weight: Font.Bold
                    }
                }
            }
        }
        ScoreSectionHeader {
            visible: body.board.hasPastRounds
            Layout.topMargin: Theme.spacingMedium
            text: ScoreTexts.text("Vergangene Runden")
            // refresh
            icon: 0xE5D5
        }
        Repeater {
            model: body.board.pastRounds
            delegate: PastRoundCard {
                id: past
                Layout.fillWidth: true
                editable: body.board.editable
                onDeleteRequested: body.board.deleteRound(past.round)
                onEntryTapped: player => entryDialog.ask(past.round, player, past.entries[player].name,
                                                         body.board.scoreEntryText(past.round, player))
            }
        }
    }

    ScoreEntryDialog {
        id: entryDialog
        parent: Overlay.overlay
        onScoreChosen: (round, player, text) => body.board.setScore(round, player, text)
    }

    Dialog {
        id: resetDialog
        objectName: "scoreResetDialog"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
        title: ScoreTexts.text("Punkte zurücksetzen")
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: ScoreTexts.text("Alle Punkte auf 0 zurücksetzen?")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "scoreResetCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: resetDialog.reject()
            }
            Button {
                objectName: "scoreResetConfirm"
                text: ScoreTexts.text("Punkte zurücksetzen")
                highlighted: true
                onClicked: {
                    resetDialog.accept();
                    body.board.resetScores();
                }
            }
        }
    }
}
