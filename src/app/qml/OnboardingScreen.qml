import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.App
import Vynora.Elements
import Vynora.Shared

// The five welcome slides: swiped or stepped through with "Weiter", finished with "Los geht's".
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags ("disable type" on those lines)
// and takes the screen's id inside a delegate for unqualified ("disable unqualified").
Page {
    id: screen

    required property OnboardingController controller

    objectName: "onboardingScreen"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SwipeView {
            id: pages
            objectName: "onboardingPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: screen.controller.index
            onCurrentIndexChanged: screen.controller.index = currentIndex

            Repeater {
                model: screen.controller.pages

                Item {
                    id: page
                    required property var modelData

                    ColumnLayout {
                        anchors.centerIn: parent
                        width: parent.width - 2 * Theme.spacingWide
                        spacing: 0

                        MaterialIcon {
                            objectName: "onboardingIcon"
                            Layout.alignment: Qt.AlignHCenter // qmllint disable type
                            codePoint: page.modelData.icon
                            font.pixelSize: Theme.iconWelcome
                            color: Theme.primary
                        }
                        Label {
                            objectName: "onboardingTitle"
                            Layout.fillWidth: true
                            Layout.topMargin: Theme.spacingPage
                            horizontalAlignment: Text.AlignHCenter
                            text: page.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.textHeadline
                            font.weight: Font.Bold
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.topMargin: Theme.spacingLarge
                            horizontalAlignment: Text.AlignHCenter
                            text: page.modelData.body
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.textLarge
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }

        Row {
            objectName: "onboardingDots"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            Layout.topMargin: Theme.spacingLarge
            Layout.bottomMargin: Theme.spacingLarge
            spacing: Theme.spacingSmall

            Repeater {
                model: screen.controller.pageCount

                Rectangle {
                    required property int index
                    height: Theme.pageDot
                    radius: Theme.pageDot / 2
                    width: index === screen.controller.index ? Theme.pageDotActive : Theme.pageDot // qmllint disable unqualified
                    color: index === screen.controller.index ? Theme.primary : Theme.textSecondary // qmllint disable unqualified
                    opacity: index === screen.controller.index ? 1 : 0.3 // qmllint disable unqualified
                    Behavior on width {
                        NumberAnimation {
                            duration: 200
                        }
                    }
                }
            }
        }

        Button {
            objectName: "onboardingButton"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXXLarge
            Layout.rightMargin: Theme.spacingXXLarge
            Layout.bottomMargin: Theme.spacingPage
            Layout.preferredHeight: Theme.buttonHeight
            highlighted: true
            text: screen.controller.buttonText
            font.pixelSize: Theme.textButton
            font.weight: Font.DemiBold
            onClicked: screen.controller.press()
        }
    }
}
