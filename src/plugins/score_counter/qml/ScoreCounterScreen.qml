pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.ScoreCounter
import Vynora.Shared
import Vynora.Ui

// The personal games, the newest created first, kept on this device for the signed-in account;
// "+" and "Löschen" always.
Page {
    id: screen

    readonly property SoloScoreCounterListController controller: list

    objectName: "scoreCounterScreen"
    title: PluginLabels.scoreCounter()
    background: Rectangle {
        color: Theme.background
    }

    SoloScoreCounterListController {
        id: list
        onFormReady: newGame.open()
        onGameCreated: gameId => Navigation.pushPage(Qt.resolvedUrl("SoloScoreCounterGameScreen.qml"), {
                                                         "gameId": gameId,
                                                         "list": list
                                                     })
        Component.onCompleted: list.load()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "scoreCounterHelp"
                topic: "score_counter_solo"
            }
        }
    }

    BusyIndicator {
        objectName: "soloGamesLoading"
        anchors.centerIn: parent
        visible: list.loading
        running: visible
    }

    GameListEmpty {
        objectName: "soloGameListEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, Theme.readableWidth)
        visible: !list.loading && list.games.count === 0
    }

    ListView {
        id: cards
        objectName: "soloGameCards"
        anchors.fill: parent
        visible: !list.loading && list.games.count > 0
        model: list.games
        spacing: Theme.spacingMedium
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: GameListCard {
            id: card
            width: cards.width - cards.leftMargin - cards.rightMargin
            canDelete: true
            onOpenRequested: Navigation.pushPage(Qt.resolvedUrl("SoloScoreCounterGameScreen.qml"), {
                                                     "gameId": card.key,
                                                     "list": list
                                                 })
            onDeleteRequested: list.deleteGame(card.key)
        }
    }

    RoundButton {
        objectName: "soloGameAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: list.startNewGame()
    }

    NewGameDialog {
        id: newGame
        parent: Overlay.overlay
        form: list.form
        onSaveRequested: list.submitNewGame()
    }
}
