import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.ScoreCounter
import Vynora.Shared

// A personal game. Its changes go to the list 600 ms after the last tap, a round's end and a
// reset at once, a pending report when the page goes.
Page {
    id: screen

    required property string gameId
    required property QtObject list
    readonly property SoloScoreCounterGameController controller: game

    objectName: "soloScoreCounterGameScreen"
    title: game.title.length > 0 ? game.title : PluginLabels.scoreCounter()
    background: Rectangle {
        color: Theme.background
    }

    SoloScoreCounterGameController {
        id: game
        list: screen.list
        gameId: screen.gameId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "scoreGameTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "scoreReset"
                visible: game.editable
                ToolTip.visible: hovered
                ToolTip.text: ScoreTexts.text("Punkte zurücksetzen")
                contentItem: MaterialIcon {
                    // restart_alt
                    codePoint: 0xF053
                    color: Theme.appBarForeground
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: body.askReset()
            }
        }
    }

    ScoreGameBody {
        id: body
        anchors.fill: parent
        board: game
    }
}
